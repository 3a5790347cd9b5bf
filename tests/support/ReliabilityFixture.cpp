#include "support/ReliabilityFixture.h"

#include "browser/Browser.h"
#include "browser/NameListModel.h"
#include "database/CDatabase.h"
#include "model/Categories.h"
#include "translator/frmTranslator.h"
#include "widgets/AddItem.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <SQLiteCpp/SQLiteCpp.h>
#include <algorithm>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

Session::Session(const QString& home)
{
    qputenv("ZUVERU_HOME", QFile::encodeName(home));
    ui.inputAnswers = {QStringLiteral("WIN32API")};
    mApp = StartUp();
    startUpMessages = ui.messages();
    ui.clear();
    ui.inputAnswers.clear();
}

Session::~Session()
{
    mApp.reset();
}

Browser& Session::browser() const
{
    return *mApp->browser;
}

CDatabase& Session::db() const
{
    return *mApp->db;
}

frmTranslator& Session::translator()
{
    if (!mApp->translator)
        mApp->OpenTranslator();
    return *mApp->translator;
}

void Session::showCategory(int category)
{
    browser().SetComboIndex(category);
    browser().combo1_Click();
}

void Session::selectName(const QString& name)
{
    const int row = browser().NameList()->RowOf(name);
    if (row >= 0)
        browser().DBList1()->setCurrentIndex(browser().NameList()->index(row));
}

bool Session::addItem(int category, const QString& text)
{
    if (browser().ComboIndex() != category)
        showCategory(category);
    bool refused = false;
    ui.dialogScripts << [text](QDialog* dialog) {
        auto* add = qobject_cast<AddItem*>(dialog);
        if (!add)
            return 0;
        add->SetText(text);
        add->OK()->click();
        return 1;
    };
    ui.dialogScripts << [&refused](QDialog* dialog) {
        refused = true;
        if (auto* add = qobject_cast<AddItem*>(dialog))
            add->Cancel()->click();
        return 0;
    };
    browser().miNew()->trigger();
    if (!refused)
        ui.dialogScripts.clear();
    return !refused;
}

namespace {

QString FromColumn(const SQLite::Column& column)
{
    return QString::fromUtf8(static_cast<const char*>(column.getBlob()), column.getBytes());
}

std::string Utf8(const QString& s)
{
    const QByteArray bytes = s.toUtf8();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

} // namespace

QString Record(int category, const QString& name, const QString& text)
{
    return TableName(category) + QLatin1Char('|') + name + QLatin1Char('|') + text;
}

QStringList RecordsInFile(const QString& file)
{
    QStringList result;
    SQLite::Database db(QFile::encodeName(file).toStdString(), SQLite::OPEN_READONLY);
    for (int c = 0; c < kTableCount; ++c) {
        QStringList rows;
        SQLite::Statement query(db, "SELECT Name, Text FROM \"" + TableName(c).toStdString() + "\"");
        while (query.executeStep())
            rows << Record(c, FromColumn(query.getColumn(0)), FromColumn(query.getColumn(1)));
        std::sort(rows.begin(), rows.end());
        result << rows;
    }
    return result;
}

void InsertIntoFile(const QString& file, const QStringList& records)
{
    SQLite::Database db(QFile::encodeName(file).toStdString(), SQLite::OPEN_READWRITE);
    SQLite::Transaction transaction(db);
    std::unique_ptr<SQLite::Statement> inserts[kTableCount];
    for (const QString& record : records) {
        const QStringList parts = record.split(QLatin1Char('|'));
        const int c = TableIndex(parts.value(0));
        Q_ASSERT(c >= 0 && parts.size() >= 3);
        auto& insert = inserts[c];
        if (!insert)
            insert = std::make_unique<SQLite::Statement>(db, "INSERT INTO \"" + TableName(c).toStdString()
                                                                 + "\" (Name, Text) VALUES (?, ?)");
        const std::string name = Utf8(parts.at(1));
        const std::string text = Utf8(parts.mid(2).join(QLatin1Char('|')));
        insert->reset();
        insert->bind(1, name);
        insert->bind(2, text);
        insert->exec();
    }
    transaction.commit();
}

bool ReadsEverything()
{
    return geteuid() == 0;
}

namespace {

bool RunChattr(const QString& flag, const QString& path)
{
    const QString chattr = QStandardPaths::findExecutable(QStringLiteral("chattr"));
    if (chattr.isEmpty())
        return false;
    QProcess process;
    process.start(chattr, {flag, path});
    return process.waitForFinished() && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

WriteProtection::WriteProtection(const QString& path)
    : mPath(path)
{
    struct stat info
    {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        mReason = QStringLiteral("%1 does not exist").arg(path);
        return;
    }
    mOldMode = int(info.st_mode & 07777);
    if (!ReadsEverything()) {
        const int readOnly = mOldMode & ~(S_IWUSR | S_IWGRP | S_IWOTH);
        mAvailable = ::chmod(QFile::encodeName(path).constData(), mode_t(readOnly)) == 0;
        if (!mAvailable)
            mReason = QStringLiteral("chmod failed on %1").arg(path);
        return;
    }
    mByAttribute = RunChattr(QStringLiteral("+i"), path);
    mAvailable = mByAttribute;
    if (!mAvailable)
        mReason = QStringLiteral("running as root, and the immutable attribute (chattr +i) is not available here");
}

WriteProtection::~WriteProtection()
{
    if (!mAvailable)
        return;
    if (mByAttribute)
        RunChattr(QStringLiteral("-i"), mPath);
    else
        ::chmod(QFile::encodeName(mPath).constData(), mode_t(mOldMode));
}
