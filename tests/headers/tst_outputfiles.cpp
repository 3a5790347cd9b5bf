// Where zuveru-headers puts what it makes: a regular file or a new name is
// replaced whole, anything else (a device, a pipe, standard output) written into.

#include "support/Files.h"
#include "support/SmallFileSystem.h"
#include "support/TestMain.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Which of the program's outputs a row names.
enum class Output { Set, Report, Module };

const QStringList kOutputNames{QStringLiteral("generator --out"), QStringLiteral("generator --report"),
                               QStringLiteral("module --out")};

// The program's arguments writing `output` to `path`; the others go to `dir`, the
// report where the program puts it by default.
QStringList Arguments(Output output, const QString& path, const QString& dir)
{
    switch (output) {
    case Output::Set: return {QStringLiteral("--headers"), QStringLiteral("basetsd.h"), QStringLiteral("--out"), path};
    case Output::Report:
        return {QStringLiteral("--headers"), QStringLiteral("basetsd.h"),
                QStringLiteral("--out"),     QDir(dir).filePath(QStringLiteral("set.txt")),
                QStringLiteral("--report"),  path};
    case Output::Module: break;
    }
    return {QStringLiteral("module"),
            QStringLiteral("--vb6"),
            QStringLiteral("RECT"),
            QStringLiteral("--set32"),
            QStringLiteral(ZV_WIN32API_FILE),
            QStringLiteral("--out"),
            path};
}

// How each output begins.
QByteArray Beginning(Output output)
{
    switch (output) {
    case Output::Set: return "' win32api.txt: Windows API declarations";
    case Output::Report: return "Name\tHeader\tReason";
    case Output::Module: break;
    }
    return "Type RECT\r\n";
}

struct Finished
{
    int exitCode = -1;
    QByteArray out;
    QString err;
};

Finished Run(const QStringList& args, const QString& dir, const QString& stdoutFile = {})
{
    QProcess p;
    p.setWorkingDirectory(dir);
    if (!stdoutFile.isEmpty())
        p.setStandardOutputFile(stdoutFile);
    p.start(QStringLiteral(ZV_HEADERS_PROGRAM), args);
    Finished f;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        f.err = QStringLiteral("did not finish");
        return f;
    }
    f.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    f.out = p.readAllStandardOutput();
    f.err = QString::fromUtf8(p.readAllStandardError());
    return f;
}

QString Reason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool IsCharDevice(const QString& path, dev_t device)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == device;
}

} // namespace

Q_DECLARE_METATYPE(Output)

class TestOutputFiles : public QObject
{
    Q_OBJECT

private slots:
    // Each output into what is not a regular file stays what it was and gets the
    // bytes; a symbolic link to a file keeps pointing at it, the file is replaced.
    void intoWhatIsThere_data()
    {
        QTest::addColumn<Output>("output");
        QTest::addColumn<QString>("where");
        for (const Output output : {Output::Set, Output::Report, Output::Module})
            for (const char* where : {"a character device", "a pipe", "/dev/stdout, a pipe", "-", "a link to a file"})
                QTest::addRow("%s into %s", qPrintable(kOutputNames[int(output)]), where)
                    << output << QString::fromLatin1(where);
    }
    void intoWhatIsThere()
    {
        QFETCH(Output, output);
        QFETCH(QString, where);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString path;
        int pipeEnd = -1;
        const dev_t null = makedev(1, 3);
        if (where == QLatin1String("a character device")) {
            if (::geteuid() != 0)
                QSKIP("making a character device needs root");
            path = dir.filePath(QStringLiteral("null"));
            if (::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, null) != 0)
                QSKIP(qPrintable(QStringLiteral("cannot make a character device: ") + Reason()));
        } else if (where == QLatin1String("a pipe")) {
            path = dir.filePath(QStringLiteral("pipe"));
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
            // The reader is open before the program starts, so its open for writing
            // does not wait; what it writes fits in the pipe until it is read.
            pipeEnd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
            QVERIFY(pipeEnd >= 0);
        } else if (where == QLatin1String("a link to a file")) {
            QVERIFY(WriteBytes(dir.filePath(QStringLiteral("real.txt")), "old"));
            path = dir.filePath(QStringLiteral("link"));
            QVERIFY(QFile::link(QStringLiteral("real.txt"), path));
        } else {
            path = where.section(QLatin1Char(','), 0, 0);
        }

        const Finished f = Run(Arguments(output, path, dir.path()), dir.path());
        QByteArray got;
        if (pipeEnd >= 0) {
            char buffer[4096];
            for (ssize_t n; (n = ::read(pipeEnd, buffer, sizeof buffer)) > 0;)
                got.append(buffer, n);
            ::close(pipeEnd);
        }
        QVERIFY2(f.exitCode == 0, qPrintable(f.err));

        if (where == QLatin1String("a character device")) {
            QVERIFY2(IsCharDevice(path, null), "the device was replaced");
        } else if (where == QLatin1String("a pipe")) {
            QVERIFY2(QFileInfo(path).isFile() == false, "the pipe was replaced");
            QVERIFY2(got.startsWith(Beginning(output)), got.left(200).constData());
        } else if (where == QLatin1String("a link to a file")) {
            QVERIFY(QFileInfo(path).isSymLink());
            QVERIFY(ReadBytes(dir.filePath(QStringLiteral("real.txt"))).startsWith(Beginning(output)));
        } else {
            // Standard output holds the file and nothing else: the generator's summary
            // goes to standard error.
            QVERIFY2(f.out.startsWith(Beginning(output)), f.out.left(200).constData());
            QVERIFY(!f.out.contains(" skipped ("));
            QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("-"))));
        }
        // Beside a set written into a stream or a device, no file of its name: the
        // report goes to the current folder under the set's own name.
        if (output == Output::Set) {
            const QString report = where == QLatin1String("a link to a file") ? QStringLiteral("link-skipped.txt")
                                                                              : QStringLiteral("win32api-skipped.txt");
            QVERIFY2(ReadBytes(dir.filePath(report)).startsWith(Beginning(Output::Report)), qPrintable(f.err));
        }
    }

    // A full disk or device says so, and the file that was there stays as it was.
    void fullDisk_data()
    {
        QTest::addColumn<Output>("output");
        QTest::addColumn<QString>("where");
        for (const Output output : {Output::Set, Output::Report, Output::Module})
            for (const char* where : {"a file", "a full device"})
                QTest::addRow("%s into %s", qPrintable(kOutputNames[int(output)]), where)
                    << output << QString::fromLatin1(where);
        QTest::newRow("generator --out - into a file") << Output::Set << QStringLiteral("standard output");
        QTest::newRow("module --out - into a file") << Output::Module << QStringLiteral("standard output");
    }
    void fullDisk()
    {
        QFETCH(Output, output);
        QFETCH(QString, where);
        SmallFileSystem disk(256);
        if (!disk.Available())
            QSKIP(qPrintable(disk.Reason()));
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString old = disk.filePath(QStringLiteral("old.txt"));
        QVERIFY(WriteBytes(old, "old"));
        QString path = old;
        QString stdoutFile;
        if (where == QLatin1String("a full device")) {
            path = dir.filePath(QStringLiteral("full"));
            if (::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 7)) != 0)
                QSKIP(qPrintable(QStringLiteral("cannot make a character device: ") + Reason()));
        } else if (where == QLatin1String("standard output")) {
            path = QStringLiteral("-");
            stdoutFile = disk.filePath(QStringLiteral("stdout.txt"));
        }
        QVERIFY(disk.Fill());

        const Finished f = Run(Arguments(output, path, dir.path()), dir.path(), stdoutFile);
        QCOMPARE(f.exitCode, 1);
        QVERIFY2(f.err.contains(QLatin1String("No space left on device")), qPrintable(f.err));
        QCOMPARE(ReadBytes(old), QByteArray("old"));
    }
};

ZV_TEST_MAIN(TestOutputFiles)
#include "tst_outputfiles.moc"
