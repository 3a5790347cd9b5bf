// Save As Text, then Read VB text file: lists filled from the input are written
// by the writer and read back by the reader, and come back as they were. Items
// of the three free lists come back only when they have a declaration's form,
// in the matching list.

#include "FuzzFile.h"
#include "FuzzTranslator.h"

#include "base/Globals.h"
#include "model/Categories.h"
#include "model/CodePage.h"
#include "model/TextRules.h"
#include "translator/SectionText.h"

#include <array>

namespace {

// One line of an item: no line ends inside.
QString OneLine(QString s)
{
    s.remove(QLatin1Char('\r'));
    s.remove(QLatin1Char('\n'));
    return s;
}

// What a reader hands back after cleaning the whole line: the text may keep
// leading blanks (they follow the keyword) but not trailing ones.
QString DeclarationText(const QString& s)
{
    QString text = OneLine(s);
    while (!text.isEmpty() && TrimmedNonPrintable(text.right(1)).isEmpty())
        text.chop(1);
    return text;
}

bool StartsWithAny(const QString& s, std::initializer_list<const char*> prefixes)
{
    for (const char* prefix : prefixes)
        if (s.startsWith(QLatin1String(prefix)))
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzTranslator::Initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    // Records separated by LF; the first byte of a record picks its list. A type's
    // record holds its name, members and end line separated by 0x1F.
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    std::array<std::vector<ListItem>, kCategoryCount> items;
    std::vector<FuzzType> types;
    for (const QByteArray& record : input.split('\n')) {
        if (record.isEmpty())
            continue;
        const int list = uchar(record[0]) % kCategoryCount;
        const QString body = DecodeCp1252(record.mid(1));
        if (list == CatTypes) {
            QStringList parts = body.split(QChar(0x1F));
            const QString name = DeclarationText(parts.takeFirst());
            if (name.isEmpty())
                continue;
            const QString end = parts.isEmpty() ? QStringLiteral("Type") : OneLine(parts.takeLast());
            QString text = QStringLiteral("Type ") + name + gCRLF;
            for (const QString& part : parts) {
                QString member = OneLine(part);
                // A member line of that form would end or break the block.
                if (StartsWithAny(member, {"End ", "Global ", "Declare ", "Const "}))
                    member.prepend(QLatin1Char(' '));
                text += member + gCRLF;
            }
            text += QStringLiteral("End ") + end + gCRLF;
            types.push_back({name, text});
        } else if (list <= CatSubs) {
            const QString text = DeclarationText(body);
            if (!text.isEmpty())
                items[std::size_t(list)].push_back({text, 0});
        } else {
            const QString text = OneLine(body);
            // A free item that opens a Type block swallows the lines after it: that
            // is the format, not a round trip.
            if (ClassifyLine(TrimmedNonPrintable(text)) != LineKind::TypeStart)
                items[std::size_t(list)].push_back({text, 0});
        }
    }

    frmTranslator& window = FuzzTranslator::Window();
    FuzzTranslator::Read(QByteArray()); // empties the lists and the type table
    for (const auto& type : types)
        items[CatTypes].push_back({type.name, window.Types().Add({type.name, type.text, 0})});
    for (int list = 0; list < kCategoryCount; ++list)
        window.SetListItems(list, items[std::size_t(list)]);

    std::array<QStringList, 4> expected;
    for (int list : {0, 2, 3})
        expected[std::size_t(list)] = ListTexts(window, list);
    std::vector<FuzzType> expectedTypes;
    FUZZ_CHECK(ListTypes(window, &expectedTypes));

    QString text;
    for (int list = 0; list < kCategoryCount; ++list) {
        ErrorInfo error;
        FUZZ_CHECK(AppendSectionText(window, list, text, &error));
    }
    // The free lists' items of a declaration's form join the matching list, in
    // the order the file holds them.
    for (int list = CatDiscarded; list < kCategoryCount; ++list) {
        for (const QString& item : ListTexts(window, list)) {
            const QString cleaned = TrimmedNonPrintable(item);
            const LineKind kind = ClassifyLine(cleaned);
            const int target = kind == LineKind::Constant   ? 0
                               : kind == LineKind::Function ? 2
                               : kind == LineKind::Sub      ? 3
                                                            : -1;
            if (target >= 0)
                expected[std::size_t(target)] << cleaned.mid(PrefixLength(kind));
        }
    }

    const QStringList messages = FuzzTranslator::Read(EncodeCp1252(text));
    FUZZ_CHECK(messages.isEmpty());
    for (int list : {0, 2, 3})
        FUZZ_CHECK(ListTexts(window, list) == SortedLikeList(expected[std::size_t(list)]));
    std::vector<FuzzType> readTypes;
    FUZZ_CHECK(ListTypes(window, &readTypes));
    FUZZ_CHECK(readTypes == expectedTypes);
    return 0;
}
