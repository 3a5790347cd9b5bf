#include "support/TestMain.h"

#include "vb/ModuleCheck.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <map>

namespace {

const QString kData = QStringLiteral(ZV_CHECK_DATA_DIR);

QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// The finding kinds a fixture expects, by 1-based line: a comment line "'!kind,
// kind" names those of the line after it.
std::map<int, QStringList> ExpectedKinds(const QByteArray& bytes)
{
    std::map<int, QStringList> expected;
    const QList<QByteArray> lines = bytes.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (!line.startsWith("'!"))
            continue;
        for (const QByteArray& kind : line.mid(2).split(','))
            expected[int(i) + 2] << QString::fromLatin1(kind.trimmed());
        expected[int(i) + 2].sort();
    }
    return expected;
}

QStringList Lines(const std::map<int, QStringList>& kinds)
{
    QStringList out;
    for (const auto& [line, list] : kinds)
        out << QStringLiteral("line %1: %2").arg(line).arg(list.join(QStringLiteral(", ")));
    return out;
}

QStringList Faults(const std::vector<vb::Finding>& findings)
{
    QStringList out;
    for (const vb::Finding& f : findings) {
        if (f.kind != vb::FindingKind::Note)
            out << vb::FindingText(QStringLiteral("module"), f);
    }
    return out;
}

} // namespace

// zuveru-headers check over users' modules of every shape, against the sets the
// build made: what each line is found to have, --fix, the command line and
// hostile files.
class TestCheck : public QObject
{
    Q_OBJECT

    vb::VerifiedSet mSet32;
    vb::VerifiedSet mSet64;

    vb::CheckOptions Options(unsigned targets) const
    {
        vb::CheckOptions o;
        o.targets = targets;
        o.set32 = &mSet32;
        o.set64 = &mSet64;
        return o;
    }

    static int Run(const QStringList& args, QString* out, QString* err = nullptr)
    {
        QProcess p;
        p.start(QStringLiteral(ZV_HEADERS_PROGRAM),
                QStringList{QStringLiteral("check"), QStringLiteral("--set32"), QStringLiteral(ZV_WIN32API_FILE),
                            QStringLiteral("--set64"), QStringLiteral(ZV_WIN64API_FILE)}
                    + args);
        if (!p.waitForFinished(120000))
            return -1;
        *out = QString::fromUtf8(p.readAllStandardOutput());
        if (err)
            *err = QString::fromUtf8(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(mSet32.Read(QStringLiteral(ZV_WIN32API_FILE), vb::Platform::Vb6Win32, &error), qPrintable(error));
        QVERIFY2(mSet64.Read(QStringLiteral(ZV_WIN64API_FILE), vb::Platform::Vba7Win64, &error), qPrintable(error));
    }

    // Every line of each fixture gets the findings its marker names and no others:
    // the faulty forms of each kind, and right forms of every style that pass.
    void findingsPerLine_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<unsigned>("targets");
        QTest::newRow("VB6 .bas, CR LF, Windows-1252") << QStringLiteral("vb6.bas") << unsigned(vb::kTargetVb6);
        QTest::newRow(".frm with its header, LF, UTF-8") << QStringLiteral("form.frm") << unsigned(vb::kTargetVb6);
        QTest::newRow(".cls, #If VBA7, CR LF, Windows-1252")
            << QStringLiteral("class.cls") << unsigned(vb::kAllTargets);
        QTest::newRow("VBA, nested #If, LF, UTF-8") << QStringLiteral("nested.bas") << unsigned(vb::kAllTargets);
    }
    void findingsPerLine()
    {
        QFETCH(QString, file);
        QFETCH(unsigned, targets);
        vb::UserModule module;
        QString error;
        QVERIFY2(vb::ReadModuleFile(QDir(kData).filePath(file), &module, &error), qPrintable(error));
        const std::vector<vb::Finding> findings = vb::CheckModule(module, Options(targets));
        std::map<int, QStringList> found;
        QStringList texts;
        for (const vb::Finding& f : findings) {
            QStringList& kinds = found[f.line];
            const QString kind = QLatin1String(vb::FindingKindName(f.kind));
            if (!kinds.contains(kind))
                kinds << kind;
            kinds.sort();
            texts << vb::FindingText(file, f);
        }
        const QStringList actual = Lines(found);
        const QStringList expected = Lines(ExpectedKinds(ReadBytes(QDir(kData).filePath(file))));
        if (actual != expected)
            qWarning().noquote() << texts.join(QLatin1Char('\n'));
        QCOMPARE(actual, expected);
    }

    // The mended module is the hand-written one: the faulty Declares in their
    // verified forms under the user's names, the Type they need added once, the
    // user's own Type kept, the rest byte for byte in the file's encoding.
    void fixGivesTheExpectedModule()
    {
        vb::UserModule module;
        QString error;
        QVERIFY2(vb::ReadModuleFile(QDir(kData).filePath(QStringLiteral("fix-input.bas")), &module, &error),
                 qPrintable(error));
        QStringList unmended;
        const QByteArray mended = vb::FixModule(module, Options(vb::kAllTargets), &unmended);
        QCOMPARE(unmended, QStringList());
        QCOMPARE(QString::fromLatin1(mended),
                 QString::fromLatin1(ReadBytes(QDir(kData).filePath(QStringLiteral("fix-expected.bas")))));
    }

    // Every fixture mended for every choice of targets checks clean, but for what
    // the mending reports it left, and keeps every line it did not replace.
    void everyFixChecksClean_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<unsigned>("targets");
        for (const char* file : {"vb6.bas", "form.frm", "class.cls", "nested.bas", "fix-input.bas"}) {
            for (unsigned targets : {unsigned(vb::kAllTargets), unsigned(vb::kTargetVb6),
                                     unsigned(vb::kTargetVba7Win32 | vb::kTargetVba7Win64)})
                QTest::addRow("%s/%u", file, targets) << QString::fromLatin1(file) << targets;
        }
    }
    void everyFixChecksClean()
    {
        QFETCH(QString, file);
        QFETCH(unsigned, targets);
        vb::UserModule module;
        QString error;
        QVERIFY2(vb::ReadModuleFile(QDir(kData).filePath(file), &module, &error), qPrintable(error));
        QStringList unmended;
        const QByteArray mended = vb::FixModule(module, Options(targets), &unmended);
        vb::UserModule again;
        QVERIFY2(vb::ReadModule(mended, &again, &error), qPrintable(error));
        QCOMPARE(again.utf8, module.utf8);
        QStringList left;
        for (const QString& fault : Faults(vb::CheckModule(again, Options(targets)))) {
            bool reported = false;
            for (const QString& u : unmended)
                reported = reported || fault.contains(u.section(QLatin1Char(':'), 1, 1).trimmed() + QLatin1Char(':'));
            if (!reported)
                left << fault;
        }
        QCOMPARE(left, QStringList());

        // The lines outside the replaced statements, in order and byte for byte.
        QSet<int> replaced;
        std::vector<vb::Finding> findings = vb::CheckModule(module, Options(targets));
        for (const vb::ModuleStatement& st : module.statements) {
            for (const vb::Finding& f : findings) {
                if (f.kind != vb::FindingKind::Note && f.line == st.firstLine + 1) {
                    for (int l = st.firstLine; l <= st.lastLine; ++l)
                        replaced.insert(l);
                }
            }
        }
        qsizetype at = 0;
        for (size_t i = 0; i < module.lines.size(); ++i) {
            if (replaced.contains(int(i)))
                continue;
            const vb::ModuleLine& l = module.lines[i];
            const QByteArray line = module.bytes.mid(l.start, l.end - l.start) + l.lineEnd;
            const qsizetype found = mended.indexOf(line, at);
            QVERIFY2(found >= 0, qPrintable(QStringLiteral("line %1 lost").arg(i + 1)));
            at = found + line.size();
        }
    }

    // The command line: exit codes, the summary, --fix's rules of where it writes.
    void commandLine()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString input = dir.filePath(QStringLiteral("legacy.bas"));
        QVERIFY(QFile::copy(QDir(kData).filePath(QStringLiteral("fix-input.bas")), input));
        QString out, err;

        QCOMPARE(Run({input}, &out), 1);
        QVERIFY2(out.contains(input + QStringLiteral(":14: MessageBox: user32 exports no entry point MessageBox")),
                 qPrintable(out));
        QVERIFY2(out.trimmed().endsWith(QStringLiteral("7 findings: 1 no entry point, 6 64-bit; 1 note")),
                 qPrintable(out));

        const QString mended = dir.filePath(QStringLiteral("mended.bas"));
        QCOMPARE(Run({QStringLiteral("--fix"), mended, input}, &out), 1);
        QCOMPARE(ReadBytes(mended), ReadBytes(QDir(kData).filePath(QStringLiteral("fix-expected.bas"))));
        QCOMPARE(Run({mended}, &out), 0);
        QVERIFY2(out.trimmed().endsWith(QStringLiteral("0 findings; 1 note")), qPrintable(out));

        // In place only when the input itself is named as the output.
        QCOMPARE(Run({QStringLiteral("--fix"), input, input}, &out), 1);
        QCOMPARE(ReadBytes(input), ReadBytes(mended));

        QCOMPARE(Run({QStringLiteral("--fix"), mended, input, mended}, &out, &err), 2);
        QVERIFY2(err.contains(QStringLiteral("--fix-dir")), qPrintable(err));
        QCOMPARE(Run({QStringLiteral("--fix-dir"), dir.path(), input}, &out, &err), 2);
        QVERIFY2(err.contains(QStringLiteral("would write over")), qPrintable(err));
        QDir(dir.path()).mkdir(QStringLiteral("out"));
        QCOMPARE(Run({QStringLiteral("--fix-dir"), dir.filePath(QStringLiteral("out")), mended}, &out), 0);
        QCOMPARE(ReadBytes(dir.filePath(QStringLiteral("out/mended.bas"))), ReadBytes(mended));

        QCOMPARE(Run({}, &out, &err), 2);
        QVERIFY(err.contains(QStringLiteral("Usage:")));
        QCOMPARE(Run({QStringLiteral("--vb6"), QStringLiteral("--vba7"), input}, &out, &err), 2);
        QCOMPARE(Run({dir.filePath(QStringLiteral("missing.bas"))}, &out, &err), 2);
        QVERIFY2(err.contains(dir.filePath(QStringLiteral("missing.bas")) + QStringLiteral(": No such file")),
                 qPrintable(err));
    }

    // Hostile modules: a clear message or their findings, never a crash or a hang.
    void hostileFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("expected"); // in the message or a finding

        QByteArray binary;
        for (int i = 0; i < 65536; ++i)
            binary += char(i * 7919 % 256);
        QTest::newRow("binary bytes") << binary << false << QStringLiteral("not a text file");
        QByteArray high;
        for (int i = 0; i < 65536; ++i)
            high += char(0x80 + i % 128);
        QTest::newRow("bytes of no code page's text") << high << true << QString();

        QByteArray continued = "Declare Function GetTickCount Lib \"kernel32\" ( _\r\n";
        for (int i = 0; i < 100000; ++i)
            continued += " _\r\n";
        continued += ") As Long\r\n";
        QTest::newRow("a line continued 100,000 times") << continued << true << QStringLiteral("no PtrSafe");

        QByteArray deep;
        for (int i = 0; i < 1000; ++i)
            deep += "#If VBA7 Then\n";
        deep += "Declare PtrSafe Function GetParent Lib \"user32\" (ByVal hWnd As LongPtr) As Long\n";
        for (int i = 0; i < 1000; ++i)
            deep += "#End If\n";
        QTest::newRow("#If nested 1,000 deep") << deep << true << QStringLiteral("pointer-sized");

        QTest::newRow("unterminated #If")
            << QByteArray("#If VBA7 Then\nDeclare PtrSafe Function GetTickCount Lib \"kernel32\" () As Long\n") << true
            << QStringLiteral("#If without #End If");
        QTest::newRow("Type without End Type")
            << QByteArray("Type POINT\n  x As Long\n  y As Long\nDeclare Function GetCursorPos Lib \"user32\" (p As "
                          "POINT) As Long\n")
            << true << QStringLiteral("Type without End Type");
        QByteArray brackets = "#If ";
        brackets += QByteArray(100000, '(');
        brackets += "VBA7 Then\n#End If\n";
        QTest::newRow("a condition of 100,000 brackets") << brackets << true << QStringLiteral("nested too deep");
        QByteArray shortLines;
        for (int i = 0; i < 600000; ++i)
            shortLines += "x\n";
        QTest::newRow("600,000 short lines") << shortLines << false << QStringLiteral("too many lines");
        QByteArray manyTypes;
        for (int i = 0; i < 20000; ++i)
            manyTypes += "Type T" + QByteArray::number(i)
                         + "\n  a As Long\nEnd Type\n"
                           "Declare Function GetCursorPos Lib \"user32\" (p As T"
                         + QByteArray::number(i) + ") As Long\n";
        QTest::newRow("20,000 Types, each used by a Declare") << manyTypes << true << QStringLiteral("no PtrSafe");
        QTest::newRow("Begin without End")
            << QByteArray("VERSION 5.00\r\nBegin VB.Form f\r\n") << true << QStringLiteral("Begin without End");
    }
    void hostileFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, readable);
        QFETCH(QString, expected);
        QElapsedTimer timer;
        timer.start();
        vb::UserModule module;
        QString error;
        QCOMPARE(vb::ReadModule(bytes, &module, &error), readable);
        if (!readable) {
            QVERIFY2(error.contains(expected), qPrintable(error));
            return;
        }
        const std::vector<vb::Finding> findings = vb::CheckModule(module, Options(vb::kAllTargets));
        QStringList unmended;
        vb::FixModule(module, Options(vb::kAllTargets), &unmended);
        QStringList texts;
        for (const vb::Finding& f : findings)
            texts << vb::FindingText(QStringLiteral("m"), f);
        if (!expected.isEmpty())
            QVERIFY2(texts.join(QLatin1Char('\n')).contains(expected), qPrintable(texts.join(QLatin1Char('\n'))));
        // A hang check, not a benchmark.
        QVERIFY2(timer.elapsed() < 60000, qPrintable(QString::number(timer.elapsed())));
    }

    // A file of 1 GB (sparse) is refused by its size before it is read.
    void hugeFileIsRefused()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("huge.bas"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Sparse where the file system allows; elsewhere it needs the room.
        if (!f.resize(qint64(1) << 30))
            QSKIP(qPrintable(QStringLiteral("no room for a 1 GB file in %1: %2").arg(dir.path(), f.errorString())));
        f.close();
        QString out, err;
        QCOMPARE(Run({path}, &out, &err), 2);
        QVERIFY2(err.contains(path + QStringLiteral(": too big for a VB module")), qPrintable(err));
    }
};

ZV_TEST_MAIN(TestCheck)
#include "tst_check.moc"
