#include "vb/VerifiedSets.h"

#include "model/Categories.h"
#include "model/TextRules.h"
#include "vb/VbReader.h"

#include <QDir>
#include <QFile>

#include <chrono>

namespace vb {

namespace {

// The comment a set zuveru-headers writes begins with, over its first two lines.
bool MadeByZuveruHeaders(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray head;
    for (int i = 0; i < 2 && !file.atEnd(); ++i) {
        QByteArray line = file.readLine(512).trimmed();
        if (line.startsWith('\''))
            line.remove(0, 1);
        head += ' ' + line;
    }
    return head.simplified().contains("made by zuveru-headers");
}

} // namespace

VerifiedSets::VerifiedSets() = default;

VerifiedSets::~VerifiedSets()
{
    // The worker holds no pointer to this object; its result is only dropped.
    if (mLoaded.valid())
        mLoaded.wait();
}

QString VerifiedSets::FindSetFile(const QStringList& folders, const QString& fileName)
{
    for (const QString& folder : folders) {
        if (folder.isEmpty())
            continue;
        const QString path = QDir(folder).filePath(fileName);
        if (QFile::exists(path) && MadeByZuveruHeaders(path))
            return path;
    }
    return {};
}

void VerifiedSets::Start(const QStringList& folders)
{
    mLoaded = std::async(std::launch::async, [folders]() -> std::shared_ptr<const Loaded> {
                  auto loaded = std::make_shared<Loaded>();
                  const struct
                  {
                      const char* file;
                      Platform platform;
                      std::unique_ptr<VerifiedSet>* into;
                  } sets[] = {{"win32api.txt", Platform::Vb6Win32, &loaded->set32},
                              {"win64api.txt", Platform::Vba7Win64, &loaded->set64}};
                  for (const auto& s : sets) {
                      const QString name = QString::fromLatin1(s.file);
                      const QString path = FindSetFile(folders, name);
                      if (path.isEmpty()) {
                          loaded->missing << QStringLiteral("%1 made by zuveru-headers is in none of %2")
                                                 .arg(name, folders.join(QStringLiteral(", ")));
                          continue;
                      }
                      auto set = std::make_unique<VerifiedSet>();
                      QString error;
                      if (set->Read(path, s.platform, &error))
                          *s.into = std::move(set);
                      else
                          loaded->missing << error;
                  }
                  return loaded;
              }).share();
}

void VerifiedSets::Use(std::unique_ptr<VerifiedSet> set32, std::unique_ptr<VerifiedSet> set64)
{
    std::promise<std::shared_ptr<const Loaded>> promise;
    auto loaded = std::make_shared<Loaded>();
    loaded->set32 = std::move(set32);
    loaded->set64 = std::move(set64);
    promise.set_value(std::move(loaded));
    mLoaded = promise.get_future().share();
}

bool VerifiedSets::Ready() const
{
    return !mLoaded.valid() || mLoaded.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

const VerifiedSets::Loaded* VerifiedSets::Get() const
{
    return mLoaded.valid() ? mLoaded.get().get() : nullptr;
}

const VerifiedSet* VerifiedSets::Set32() const
{
    const Loaded* l = Get();
    return l ? l->set32.get() : nullptr;
}

const VerifiedSet* VerifiedSets::Set64() const
{
    const Loaded* l = Get();
    return l ? l->set64.get() : nullptr;
}

QString VerifiedSets::Missing() const
{
    const Loaded* l = Get();
    if (!l)
        return QStringLiteral("the verified sets have not been looked for");
    return l->missing.join(QLatin1Char('\n'));
}

std::optional<DocPage> VerifiedSets::Documentation(int category, const QString& name, const QString& text) const
{
    std::optional<Declare> declare;
    if (category == CatFunctions || category == CatSubs) {
        QString error;
        declare = ReadDeclare(QString(StatementPrefix(category) + text), &error);
    }
    for (const VerifiedSet* set : {Set32(), Set64()}) {
        if (!set)
            continue;
        std::optional<DocPage> page;
        switch (category) {
        case CatConstants: page = set->ConstPage(name); break;
        case CatTypes: page = set->TypePage(name); break;
        case CatFunctions:
        case CatSubs:
            if (declare)
                page = set->DeclarePage(declare->library, declare->ExportName(), declare->name);
            break;
        default: break;
        }
        if (page)
            return page;
    }
    return std::nullopt;
}

} // namespace vb
