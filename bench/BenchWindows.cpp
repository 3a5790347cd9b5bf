#include "bench/BenchWindows.h"

#include "bench/BenchFloors.h"
#include "bench/BenchSession.h"
#include "browser/Browser.h"
#include "browser/FindResultsModel.h"
#include "browser/NameListModel.h"
#include "browser/frmFind.h"
#include "checker/FindingsModel.h"
#include "checker/frmCheck.h"
#include "database/CDatabase.h"
#include "dialogs/DoEvents.h"
#include "model/Categories.h"
#include "model/TextRules.h"
#include "support/ReadIntoLists.h"
#include "support/ScriptedUi.h"
#include "translator/CReadVB.h"
#include "translator/TranslatorCommands.h"
#include "translator/frmTranslator.h"
#include "vb/VerifiedSets.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTest>
#include <fcntl.h>
#include <unistd.h>

namespace {

double Seconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

ChildResult Failed(const QString& message)
{
    ChildResult r;
    r.message = message;
    return r;
}

// A measurement that worked: its time and the one figure it counted.
ChildResult Measured(double seconds, double count)
{
    ChildResult r;
    r.ok = true;
    r.seconds = seconds;
    r.values[0] = count;
    return r;
}

// A new database in the session's home, made by the File menu's Create Database.
bool CreateBenchDatabase(BenchSession& s, const QString& name, QString* file, QString* error)
{
    s.ui.inputAnswers = {name};
    s.db.CreateDB();
    if (!s.db.IsOpen()) {
        *error = QStringLiteral("CreateDB did not open a database: ") + s.ui.messages().join(QStringLiteral(" | "));
        return false;
    }
    *file = s.home.filePath(name + QStringLiteral(".mdb"));
    return true;
}

// Small, fixed and the same everywhere, like the generator's.
class SplitMix
{
public:
    explicit SplitMix(quint64 seed)
        : mState(seed)
    {
    }
    quint64 Next()
    {
        quint64 z = (mState += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int Below(int n) { return int(Next() % quint64(n)); }

private:
    quint64 mState;
};

} // namespace

ChildResult MeasureIdle(const QString& workDir)
{
    QElapsedTimer timer;
    timer.start();
    BenchSession s(workDir);
    ChildResult r;
    r.ok = true;
    r.seconds = Seconds(timer);
    return r;
}

ChildResult MeasureImport(const QString& declFile, const QString& workDir)
{
    BenchSession s(workDir);
    QString dbFile;
    QString error;
    if (!CreateBenchDatabase(s, QStringLiteral("BENCH"), &dbFile, &error))
        return Failed(error);
    s.ui.clear();

    QElapsedTimer timer;
    timer.start();
    s.db.ImportTextToDB(declFile);
    const double seconds = Seconds(timer);

    if (!s.ui.messages().isEmpty())
        return Failed(QStringLiteral("the import showed: ") + s.ui.messages().join(QStringLiteral(" | ")));
    const qint64 rows = CountRecords(dbFile, &error);
    if (rows < 0)
        return Failed(error);
    return Measured(seconds, double(rows));
}

ChildResult MeasureImportFloor(const QString& declFile, const QString& workDir)
{
    std::vector<FloorRecord> records;
    QString error;
    if (!ParseImportRecords(declFile, &records, &error))
        return Failed(error);
    QString dbFile;
    {
        BenchSession s(workDir);
        if (!CreateBenchDatabase(s, QStringLiteral("FLOOR"), &dbFile, &error))
            return Failed(error);
        s.db.CloseDB();
        s.KeepHome();
    }
    const double seconds = FloorInsert(dbFile, records, &error);
    if (seconds < 0)
        return Failed(error);
    const qint64 rows = CountRecords(dbFile, &error);
    RemoveDatabaseHome(dbFile);
    if (rows < 0)
        return Failed(error);
    return Measured(seconds, double(rows));
}

ChildResult MeasureRead(const QString& declFile, const QString& workDir)
{
    BenchSession s(workDir);
    frmTranslator translator;
    translator.show();
    // What File, Read VB text file does once the file is chosen.
    ClearLists(translator);
    s.Settle();
    const QFileInfo file(declFile);

    QElapsedTimer timer;
    timer.start();
    {
        CReadVB reader(translator);
        reader.Path = file.absolutePath() + QLatin1Char('/');
        reader.Name = file.fileName();
        reader.Read();
    }
    s.Settle();
    translator.repaint();
    const double seconds = Seconds(timer);

    if (!s.ui.messages().isEmpty())
        return Failed(QStringLiteral("the read showed: ") + s.ui.messages().first());
    ChildResult r;
    r.ok = true;
    r.seconds = seconds;
    for (int c = CatConstants; c <= CatSubs; ++c)
        r.values[std::size_t(c)] = translator.ListCount(c);
    return r;
}

ChildResult MeasureReadFloor(const QString& declFile)
{
    qint64 lines = 0;
    QString error;
    const double seconds = FloorReadLines(declFile, &lines, &error);
    if (seconds < 0)
        return Failed(error);
    return Measured(seconds, double(lines));
}

ChildResult PrepareDatabase(const QString& declFile, const QString& dbDir, const QString& name)
{
    std::vector<FloorRecord> records;
    QString error;
    if (!ParseImportRecords(declFile, &records, &error))
        return Failed(error);
    QString dbFile;
    {
        BenchSession s(dbDir, BenchSession::Home::Given);
        if (!CreateBenchDatabase(s, name, &dbFile, &error))
            return Failed(error);
        s.db.CloseDB();
    }
    if (FloorInsert(dbFile, records, &error) < 0)
        return Failed(error);
    const qint64 rows = CountRecords(dbFile, &error);
    if (rows < 0)
        return Failed(error);
    return Measured(0, double(rows));
}

ChildResult MeasureOpenTable(const QString& dbFile, const QString& workDir)
{
    BenchSession s(workDir);
    if (!s.db.OpenDB(dbFile))
        return Failed(QStringLiteral("OpenDB failed: ") + s.ui.messages().join(QStringLiteral(" | ")));
    // Start from another category, as a user switching categories does.
    s.browser.SetComboIndex(CatTypes);
    s.browser.combo1_Click();
    s.Settle();

    QElapsedTimer timer;
    timer.start();
    s.browser.SetComboIndex(CatConstants);
    s.browser.combo1_Click();
    s.Paint();
    const double seconds = Seconds(timer);

    if (!s.ui.messages().isEmpty())
        return Failed(QStringLiteral("the switch showed: ") + s.ui.messages().join(QStringLiteral(" | ")));
    return Measured(seconds, s.browser.NameListCount());
}

ChildResult MeasureOpenTableFloor(const QString& dbFile)
{
    qint64 count = 0;
    QString error;
    const double seconds = FloorLoadNames(dbFile, TableName(CatConstants), &count, &error);
    if (seconds < 0)
        return Failed(error);
    return Measured(seconds, double(count));
}

ChildResult MeasureKeystrokes(const QString& dbFile, const QString& workDir, int keystrokes, quint64 seed)
{
    BenchSession s(workDir);
    if (!s.db.OpenDB(dbFile))
        return Failed(QStringLiteral("OpenDB failed: ") + s.ui.messages().join(QStringLiteral(" | ")));
    s.browser.SetComboIndex(CatConstants);
    s.browser.combo1_Click();
    s.Paint();

    const QStringList names = s.browser.NameList()->Rows();
    if (names.isEmpty())
        return Failed(QStringLiteral("the category is empty"));
    QLineEdit* edit = s.browser.srch()->lineEdit();
    edit->setFocus();
    SplitMix random(seed);
    std::vector<double> handled;
    std::vector<double> painted;
    handled.reserve(std::size_t(keystrokes));
    painted.reserve(std::size_t(keystrokes));
    int wrong = 0;
    QString wrongExample;
    QElapsedTimer timer;
    while (int(handled.size()) < keystrokes) {
        const QString& name = names.at(random.Below(int(names.size())));
        if (name.size() < 2)
            continue;
        // A proper prefix, so the name the list moves to must begin with it.
        const int length = 1 + random.Below(int(std::min<qsizetype>(name.size() - 1, 12)));
        edit->clear();
        s.Settle();
        for (int i = 0; i < length && int(handled.size()) < keystrokes; ++i) {
            // Users type in small letters as often as not; the order ignores case.
            const QChar typed = random.Below(2) ? name.at(i).toLower() : name.at(i);
            timer.start();
            QTest::keyClick(edit, typed.toLatin1());
            handled.push_back(Seconds(timer));
            DoEvents();
            painted.push_back(Seconds(timer));

            const QString selected = s.browser.NameListSelectedName();
            if (!selected.startsWith(edit->text(), Qt::CaseInsensitive) || edit->text().size() != i + 1) {
                if (++wrong == 1)
                    wrongExample = QStringLiteral("typed \"%1\", list at \"%2\"").arg(edit->text(), selected);
            }
        }
    }
    if (wrong > 0)
        return Failed(QStringLiteral("%1 keystrokes left the list elsewhere, e.g. %2").arg(wrong).arg(wrongExample));
    if (!s.ui.messages().isEmpty())
        return Failed(QStringLiteral("the search showed: ") + s.ui.messages().first());
    ChildResult r;
    r.ok = true;
    r.seconds = Median(handled);
    r.values = {Median(handled), Percentile(handled, 0.99), Median(painted), Percentile(painted, 0.99)};
    return r;
}

namespace {

QString LargeType(qint64 lines)
{
    QString text = QStringLiteral("Type BIG\r\n");
    text.reserve(qsizetype(lines) * 24);
    for (qint64 i = 0; i < lines; ++i)
        text += QStringLiteral("\tm%1 As Long\r\n").arg(i);
    text += QStringLiteral("End Type\r\n");
    return text;
}

} // namespace

ChildResult MeasureBoxTextConversion(qint64 lines)
{
    const QString text = LargeType(lines);
    QElapsedTimer timer;
    timer.start();
    const QString back = FromBoxText(ToBoxText(text));
    const double seconds = Seconds(timer);
    if (back != text)
        return Failed(QStringLiteral("the conversion gave back another text"));
    return Measured(seconds, double(back.size()));
}

ChildResult MeasureItemBox(qint64 lines, const QString& workDir)
{
    BenchSession s(workDir);
    const QString text = LargeType(lines);
    s.Settle();

    QElapsedTimer timer;
    timer.start();
    s.browser.SetItemText(text);
    const QString back = s.browser.ItemText();
    const double seconds = Seconds(timer);
    if (back != text)
        return Failed(QStringLiteral("the box gave back another text"));
    return Measured(seconds, double(back.size()));
}

ChildResult MeasureSaveAsText(const QString& declFile, const QString& workDir)
{
    BenchSession s(workDir);
    frmTranslator translator;
    translator.show();
    ReadIntoLists(translator, declFile);
    s.Settle();
    if (!s.ui.messages().isEmpty())
        return Failed(QStringLiteral("the read showed: ") + s.ui.messages().first());
    const long before = ResidentKb();
    // The peak from here on is the save's.
    if (const int fd = ::open("/proc/self/clear_refs", O_WRONLY); fd >= 0) {
        if (::write(fd, "5", 1) != 1) {
            // An old kernel keeps the read's peak; the figure is then an upper bound.
        }
        ::close(fd);
    }
    const QString saved = s.home.filePath(QStringLiteral("saved.txt"));
    s.ui.saveAnswers = {saved};

    QElapsedTimer timer;
    timer.start();
    SaveFile(translator);
    const double seconds = Seconds(timer);
    if (!s.ui.messages().isEmpty())
        return Failed(QStringLiteral("the save showed: ") + s.ui.messages().first());
    ChildResult r = Measured(seconds, double(before));
    r.values[1] = double(QFileInfo(saved).size());
    return r;
}

ChildResult MeasureOpenDatabase(const QString& dbFile, const QString& workDir)
{
    BenchSession s(workDir);
    {
        // Into the page cache first: the figure is the open's work, not the disk's.
        QFile file(dbFile);
        if (file.open(QIODevice::ReadOnly))
            while (!file.read(1 << 20).isEmpty()) {
            }
    }
    QElapsedTimer timer;
    timer.start();
    const bool opened = s.db.OpenDB(dbFile);
    const double seconds = Seconds(timer);
    if (!opened)
        return Failed(QStringLiteral("OpenDB failed: ") + s.ui.messages().join(QStringLiteral(" | ")));
    return Measured(seconds, double(QFileInfo(dbFile).size()));
}

namespace {

// What a user types to find an entry in each mode: a part of its name (between
// stars for a pattern), a part of its text's first line, or a constant's value
// in &H form.
QString FindQuery(const FindIndex& index, FindMode mode, SplitMix& random)
{
    for (;;) {
        const int entry = random.Below(index.Count());
        if (mode == FindMode::Value) {
            const std::optional<qint64> value = index.Value(entry);
            if (!value || *value < 0)
                continue;
            // Without the & a number of four hex digits from 8000 up is a negative Integer.
            return QStringLiteral("&H") + QString::number(*value, 16).toUpper()
                   + (*value > 0x7FFF ? QStringLiteral("&") : QString());
        }
        const QString source = mode == FindMode::TextContains ? index.FirstLine(entry) : index.Name(entry);
        if (source.size() < 2)
            continue;
        const int length = 1 + random.Below(int(std::min<qsizetype>(source.size() - 1, 10)));
        const int from = random.Below(int(source.size()) - length + 1);
        // QTest types ASCII only.
        const QString part = source.mid(from, length);
        if (std::any_of(part.cbegin(), part.cend(), [](QChar c) { return c.unicode() < 32 || c.unicode() > 126; }))
            continue;
        if (mode == FindMode::NamePattern)
            return QLatin1Char('*') + source.mid(from, length) + QLatin1Char('*');
        return source.mid(from, length);
    }
}

bool WaitShown(const frmFind& f)
{
    QElapsedTimer limit;
    limit.start();
    while (f.Shown() != f.Issued()) {
        if (limit.elapsed() > 60000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
}

} // namespace

ChildResult MeasureFindKeystrokes(const QString& dbFile, const QString& workDir, FindMode mode, int keystrokes,
                                  quint64 seed)
{
    BenchSession s(workDir);
    if (!s.db.OpenDB(dbFile))
        return Failed(QStringLiteral("OpenDB failed: ") + s.ui.messages().join(QStringLiteral(" | ")));
    s.browser.SetComboIndex(CatConstants);
    s.browser.combo1_Click();
    s.Paint();

    // Opening the dialog and its first search, which reads every declaration.
    QElapsedTimer timer;
    timer.start();
    s.browser.meFind()->trigger();
    frmFind* f = s.browser.FindDialog();
    if (!f)
        return Failed(QStringLiteral("Edit, Find opened no dialog"));
    f->SetMode(mode);
    QLineEdit* edit = f->txtFind();
    QTest::keyClick(edit, '1');
    if (!WaitShown(*f))
        return Failed(QStringLiteral("the first search showed no results"));
    const double first = Seconds(timer);
    const FindIndex* index = f->Results()->Index();
    if (!index || index->Count() == 0)
        return Failed(QStringLiteral("the find index is empty"));

    SplitMix random(seed);
    std::vector<double> shown;
    std::vector<double> painted;
    shown.reserve(std::size_t(keystrokes));
    painted.reserve(std::size_t(keystrokes));
    while (int(shown.size()) < keystrokes) {
        const QString query = FindQuery(*index, mode, random);
        edit->clear();
        WaitShown(*f);
        s.Settle();
        for (qsizetype i = 0; i < query.size() && int(shown.size()) < keystrokes; ++i) {
            timer.start();
            QTest::keyClicks(edit, QString(query.at(i)));
            if (!WaitShown(*f))
                return Failed(QStringLiteral("no results for \"%1\"").arg(edit->text()));
            shown.push_back(Seconds(timer));
            f->repaint();
            painted.push_back(Seconds(timer));
        }
        // The entry the query came from is among what was found.
        if (edit->text() == query && f->Results()->Found() == 0)
            return Failed(QStringLiteral("nothing found for \"%1\"").arg(query));
    }
    if (!s.ui.messages().isEmpty())
        return Failed(QStringLiteral("the search showed: ") + s.ui.messages().first());
    ChildResult r;
    r.ok = true;
    r.seconds = Median(shown);
    r.values = {Percentile(shown, 0.99), Median(painted), Percentile(painted, 0.99), first};
    return r;
}

ChildResult MeasureCheckWindow(const QString& set32, const QString& set64, const QString& module,
                               const QString& workDir)
{
    BenchSession s(workDir);
    QElapsedTimer reading;
    reading.start();
    auto read32 = std::make_unique<vb::VerifiedSet>();
    auto read64 = std::make_unique<vb::VerifiedSet>();
    QString error;
    if (!read32->Read(set32, vb::Platform::Vb6Win32, &error) || !read64->Read(set64, vb::Platform::Vba7Win64, &error))
        return Failed(error);
    const double setSeconds = Seconds(reading);
    vb::VerifiedSets sets;
    sets.Use(std::move(read32), std::move(read64));
    frmCheck window(sets);
    window.show();
    s.Settle();

    QElapsedTimer timer;
    timer.start();
    window.CheckFile(module);
    while (window.Busy())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    window.repaint();
    const double seconds = Seconds(timer);
    if (window.Result() && window.Result()->error)
        return Failed(window.Result()->error.description);
    ChildResult r = Measured(seconds, double(window.Findings()->rowCount()));
    r.values[1] = setSeconds;
    return r;
}
