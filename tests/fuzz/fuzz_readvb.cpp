// The translator's reader on arbitrary files, against a plain model of the
// declaration format: every constant, function, sub and type lands in its list
// in sorted order, each type's record holds its block as read, an unterminated
// block costs only its own type (with one "ReadType" box), and the window comes
// back usable.

#include "FuzzFile.h"
#include "FuzzTranslator.h"

#include "model/CodePage.h"
#include "model/TextRules.h"

#include <QMenu>
#include <array>

namespace {

struct Expected
{
    std::array<QStringList, 4> lists; // Types unused: see types
    std::vector<FuzzType> types;
    int typeStarts = 0;
    int unterminated = 0;
};

bool StartsWith(const QString& s, const char* prefix)
{
    return s.startsWith(QLatin1String(prefix));
}

Expected Model(const QByteArray& file)
{
    Expected e;
    const QStringList lines = SplitLines(file);
    qsizetype next = 0;
    QString pending;
    bool hasPending = false;
    while (hasPending || next < lines.size()) {
        QString line = hasPending ? pending : lines.at(next++);
        hasPending = false;
        line = TrimmedNonPrintable(line);
        if (StartsWith(line, "Global Const ") || StartsWith(line, "Public Const "))
            e.lists[0] << line.mid(13);
        else if (StartsWith(line, "Declare Sub "))
            e.lists[3] << line.mid(12);
        else if (StartsWith(line, "Declare Function "))
            e.lists[2] << line.mid(17);
        else if (StartsWith(line, "Type ")) {
            ++e.typeStarts;
            QString text = line + QStringLiteral("\r\n");
            bool dropped = false;
            while (next < lines.size()) {
                const QString member = lines.at(next++);
                if (StartsWith(member, "Global ") || StartsWith(member, "Declare ") || StartsWith(member, "Const ")) {
                    ++e.unterminated;
                    pending = member;
                    hasPending = true;
                    dropped = true;
                    break;
                }
                text += member + QStringLiteral("\r\n");
                if (StartsWith(member, "End "))
                    break;
            }
            if (!dropped)
                e.types.push_back({line.mid(5), text});
        }
    }
    return e;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzTranslator::Initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList messages = FuzzTranslator::Read(file);
    const frmTranslator& window = FuzzTranslator::Window();
    const Expected expected = Model(file);

    for (int list : {0, 2, 3}) {
        const QStringList texts = ListTexts(window, list);
        FUZZ_CHECK(IsSorted(texts));
        FUZZ_CHECK(texts == SortedLikeList(expected.lists[std::size_t(list)]));
    }
    std::vector<FuzzType> types;
    FUZZ_CHECK(ListTypes(window, &types));
    FUZZ_CHECK(types == SortedLikeList(expected.types));
    FUZZ_CHECK(window.Types().Count() == expected.typeStarts);
    for (int list = 4; list < 7; ++list)
        FUZZ_CHECK(window.ListCount(list) == 0);

    // One box per unterminated block, nothing else.
    FUZZ_CHECK(messages.size() == expected.unterminated);
    for (const QString& message : messages)
        FUZZ_CHECK(message.endsWith(QLatin1String("ReadType")));

    // The whole file was read: the window is usable and its commands enabled.
    FUZZ_CHECK(window.isEnabled());
    FUZZ_CHECK(window.mItem()->isEnabled() && window.mEdit()->isEnabled() && window.mProcess()->isEnabled());
    return 0;
}
