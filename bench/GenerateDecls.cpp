#include "bench/GenerateDecls.h"

#include <QBuffer>
#include <QFile>
#include <QIODevice>
#include <QSet>
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace {

__extension__ using Wide = unsigned __int128;

// xoshiro256** seeded through splitmix64, with Lemire's range reduction: the
// standard library's distributions differ between implementations, these don't.
class Random
{
public:
    explicit Random(quint64 seed)
    {
        for (auto& word : mState) {
            seed += 0x9E3779B97F4A7C15ull;
            quint64 z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            word = z ^ (z >> 31);
        }
    }

    quint64 Next()
    {
        const quint64 result = Rotl(mState[1] * 5, 7) * 9;
        const quint64 t = mState[1] << 17;
        mState[2] ^= mState[0];
        mState[3] ^= mState[1];
        mState[1] ^= mState[2];
        mState[0] ^= mState[3];
        mState[2] ^= t;
        mState[3] = Rotl(mState[3], 45);
        return result;
    }

    // Uniform in [0, n); n > 0.
    quint64 Below(quint64 n) { return quint64((static_cast<Wide>(Next()) * n) >> 64); }
    int Range(int lo, int hi) { return lo + int(Below(quint64(hi - lo + 1))); }
    bool Chance(int perMille) { return Below(1000) < quint64(perMille); }

    template <typename T, std::size_t N>
    const T& Pick(const std::array<T, N>& items)
    {
        return items[std::size_t(Below(N))];
    }

private:
    static quint64 Rotl(quint64 x, int k) { return (x << k) | (x >> (64 - k)); }
    std::array<quint64, 4> mState{};
};

using Word = const char*;

constexpr std::array<Word, 64> kConstPrefixes{
    "WM_",       "SM_",   "SC_",   "SW_",   "WS_",    "WS_EX_",   "CS_",       "ERROR_", "FILE_ATTRIBUTE_",
    "GENERIC_",  "HKEY_", "KEY_",  "REG_",  "MB_",    "IDC_",     "IDI_",      "VK_",    "CF_",
    "LB_",       "LBN_",  "CB_",   "CBN_",  "EM_",    "EN_",      "BM_",       "BN_",    "DT_",
    "PS_",       "BS_",   "HS_",   "MF_",   "TPM_",   "GWL_",     "GCL_",      "SPI_",   "PROCESS_",
    "THREAD_",   "MEM_",  "PAGE_", "NERR_", "RPC_S_", "DDE_",     "DM_",       "DC_",    "SB_",
    "ES_",       "SS_",   "TB_",   "TBS_",  "TVM_",   "TVN_",     "LVM_",      "LVN_",   "HDM_",
    "SND_",      "MCI_",  "JOY_",  "WAVE_", "MIDI_",  "SERVICE_", "SECURITY_", "TOKEN_", "CRYPT_",
    "INTERNET_",
};

constexpr std::array<Word, 160> kConstWords{
    "CREATE",       "DESTROY",   "MOVE",    "SIZE",        "ACTIVATE",   "FOCUS",     "ENABLE",    "PAINT",
    "CLOSE",        "QUERY",     "QUIT",    "ERASE",       "BKGND",      "SYS",       "COLOR",     "CHANGE",
    "SHOW",         "WINDOW",    "SETTING", "DEV",         "MODE",       "FONT",      "TIME",      "CANCEL",
    "CURSOR",       "MOUSE",     "CHILD",   "QUEUE",       "SYNC",       "DRAW",      "ITEM",      "MEASURE",
    "DELETE",       "VKEY",      "CHAR",    "COMPARE",     "POS",        "CHANGING",  "CHANGED",   "POWER",
    "COPY",         "DATA",      "NOTIFY",  "INPUT",       "LANG",       "HELP",      "USER",      "STYLE",
    "DISPLAY",      "ICON",      "GET",     "SET",         "TEXT",       "LENGTH",    "NC",        "HIT",
    "TEST",         "BUTTON",    "DOWN",    "UP",          "DBL",        "CLK",       "KEY",       "DEAD",
    "MENU",         "INIT",      "DIALOG",  "COMMAND",     "TIMER",      "SCROLL",    "SELECT",    "LOOP",
    "CTL",          "HSCROLL",   "VSCROLL", "NEXT",        "PREV",       "FIRST",     "LAST",      "ALL",
    "NONE",         "DEFAULT",   "MAX",     "MIN",         "ACCESS",     "READ",      "WRITE",     "EXECUTE",
    "SHARE",        "NORMAL",    "HIDDEN",  "SYSTEM",      "ARCHIVE",    "DIRECTORY", "TEMPORARY", "OFFLINE",
    "COMPRESSED",   "ENCRYPTED", "INVALID", "HANDLE",      "PARAMETER",  "NOT",       "FOUND",     "ENOUGH",
    "MEMORY",       "PATH",      "FILE",    "NAME",        "BUFFER",     "OVERFLOW",  "TIMEOUT",   "PENDING",
    "BUSY",         "LOCKED",    "DENIED",  "EXISTS",      "FULL",       "EMPTY",     "LEFT",      "RIGHT",
    "TOP",          "BOTTOM",    "CENTER",  "VCENTER",     "SINGLELINE", "WORDBREAK", "EXPAND",    "TABS",
    "NOCLIP",       "CALC",      "RECT",    "PREFIX",      "INTERNAL",   "BORDER",    "CAPTION",   "MAXIMIZE",
    "MINIMIZE",     "RESTORE",   "TOPMOST", "TRANSPARENT", "ACCEPT",     "FILES",     "TOOL",      "APP",
    "CLIENT",       "EDGE",      "STATIC",  "OVERLAPPED",  "POPUP",      "VISIBLE",   "DISABLED",  "CLIPSIBLINGS",
    "CLIPCHILDREN", "GROUP",     "TABSTOP", "THICK",       "FRAME",      "OWNER",     "LIST",      "CHECK",
};

constexpr std::array<Word, 48> kVerbs{
    "Get",       "Set",     "Create",    "Delete",   "Open",       "Close",      "Query",    "Enum",
    "Find",      "Load",    "Free",      "Register", "Unregister", "Read",       "Write",    "Copy",
    "Move",      "Lock",    "Unlock",    "Begin",    "End",        "Show",       "Hide",     "Send",
    "Post",      "Peek",    "Translate", "Dispatch", "Validate",   "Invalidate", "Draw",     "Fill",
    "Select",    "Release", "Map",       "Adjust",   "Check",      "Is",         "Allocate", "Initialize",
    "Terminate", "Wait",    "Reset",     "Start",    "Stop",       "Connect",    "Add",      "Remove",
};

constexpr std::array<Word, 96> kNouns{
    "Window",     "Text",        "DC",        "Object",      "File",     "Directory", "Process", "Thread",  "Module",
    "Handle",     "Menu",        "Item",      "Icon",        "Cursor",   "Bitmap",    "Brush",   "Pen",     "Font",
    "Rgn",        "Rect",        "Region",    "Palette",     "Color",    "Key",       "Value",   "Profile", "String",
    "Event",      "Mutex",       "Semaphore", "Pipe",        "Service",  "Printer",   "Job",     "Form",    "Port",
    "Monitor",    "Driver",      "Clipboard", "Data",        "Format",   "Time",      "Date",    "Locale",  "Info",
    "Attributes", "Size",        "Pos",       "Placement",   "Long",     "Word",      "Class",   "Message", "Queue",
    "Timer",      "Hook",        "Proc",      "Heap",        "Memory",   "Volume",    "Drive",   "Path",    "Name",
    "Security",   "Token",       "Privilege", "Acl",         "Sid",      "Console",   "Mode",    "Buffer",  "Title",
    "Resource",   "Library",     "Version",   "Environment", "Variable", "Caret",     "Dialog",  "Control", "Scroll",
    "Range",      "Metrics",     "Capture",   "Focus",       "Parent",   "Desktop",   "Station", "Atom",    "Property",
    "Prop",       "Accelerator", "Cache",     "Connection",  "Session",  "Share",
};

constexpr std::array<Word, 20> kLibs{
    "kernel32", "user32",   "gdi32",    "advapi32", "shell32",      "comdlg32", "winmm",
    "version",  "ole32",    "oleaut32", "netapi32", "winspool.drv", "mpr",      "lz32",
    "comctl32", "rasapi32", "wininet",  "ws2_32",   "imagehlp",     "crypt32",
};

constexpr std::array<Word, 24> kHungarian{
    "cb", "dw", "n",  "lp", "h",   "sz", "w",       "b",    "i",   "l",    "x", "y",
    "f",  "rc", "pt", "u",  "psz", "pv", "dwFlags", "hwnd", "hdc", "lpsz", "c", "cch",
};

constexpr std::array<Word, 12> kSeedTypes{
    "RECT", "POINTAPI", "SIZE",    "SECURITY_ATTRIBUTES", "OVERLAPPED",          "FILETIME", "SYSTEMTIME",
    "MSG",  "WNDCLASS", "LOGFONT", "BITMAPINFOHEADER",    "PROCESS_INFORMATION",
};

constexpr std::array<Word, 16> kComments{
    "window message",    "for GetWindowLong", "obsolete",  "Windows NT only", "Windows 95 only",     "see the SDK",
    "bit flag",          "in pixels",         "in twips",  "reserved",        "returned on failure", "combine with Or",
    "notification code", "default value",     "high word", "low word",
};

// Comments that carry Windows-1252 characters above 127.
constexpr std::array<Word, 4> kHighComments{
    "r\xE9serv\xE9",
    "range 0 \x96 255",
    "\xA9 the vendor",
    "\x93quoted\x94 name",
};

constexpr std::array<Word, 12> kSections{
    "Window messages", "Error codes", "File attributes", "Registry",   "Memory management", "Drawing",
    "Dialog boxes",    "Services",    "Security",        "Multimedia", "Networking",        "Printing",
};

enum Kind : int { KConst = 0, KType = 1, KFunction = 2, KSub = 3 };

// Collects output and passes it to the device in large pieces.
class Sink
{
public:
    Sink(QIODevice& out, GeneratedStats& stats)
        : mOut(out)
        , mStats(stats)
    {
        mBuffer.reserve(kFlushAt + 4096);
    }

    void Line(const QByteArray& text)
    {
        mBuffer += text;
        mBuffer += "\r\n";
        ++mStats.lines;
        if (mBuffer.size() >= kFlushAt)
            Flush();
    }

    // Text that holds its own CR LF line ends.
    void Block(const QByteArray& text, qint64 lines)
    {
        mBuffer += text;
        mStats.lines += lines;
        if (mBuffer.size() >= kFlushAt)
            Flush();
    }

    bool Flush()
    {
        if (!mBuffer.isEmpty()) {
            if (mOut.write(mBuffer) != mBuffer.size())
                mFailed = true;
            mStats.bytes += mBuffer.size();
            mBuffer.clear();
        }
        return !mFailed;
    }

    bool Failed() const { return mFailed; }

private:
    static constexpr qsizetype kFlushAt = 1 << 20;
    QIODevice& mOut;
    GeneratedStats& mStats;
    QByteArray mBuffer;
    bool mFailed = false;
};

class Generator
{
public:
    Generator(const GenerateOptions& options, Sink& sink, GeneratedStats& stats)
        : mOptions(options)
        , mRandom(options.seed)
        , mSink(sink)
        , mStats(stats)
    {
        for (Word t : kSeedTypes)
            mTypeNames.push_back(QByteArray(t));
    }

    void Run()
    {
        mSink.Line("Attribute VB_Name = \"Win32Api\"");
        mSink.Line("Option Explicit");
        mSink.Line("");
        mSink.Line("' Declarations for calling the Win32 API from Visual Basic.");
        mSink.Line("");
        qint64 left = std::max<qint64>(mOptions.declarations, 0);
        while (left > 0) {
            const Kind kind = PickKind();
            const qint64 run = std::min<qint64>(left, mRandom.Range(5, 150));
            Section(kind, run);
            left -= run;
        }
    }

private:
    Kind PickKind()
    {
        const DeclMix& m = mOptions.mix;
        const int total = std::max(1, m.constants + m.types + m.functions + m.subs);
        int r = int(mRandom.Below(quint64(total)));
        if ((r -= m.constants) < 0)
            return KConst;
        if ((r -= m.types) < 0)
            return KType;
        if ((r -= m.functions) < 0)
            return KFunction;
        return m.subs > 0 ? KSub : KConst;
    }

    void Section(Kind kind, qint64 count)
    {
        mSink.Line(QByteArray("' ----- ") + mRandom.Pick(kSections) + " -----");
        if (mRandom.Chance(300))
            mSink.Line("");
        for (qint64 i = 0; i < count; ++i) {
            Declaration(kind);
            if (kind != KType && mRandom.Chance(15))
                mSink.Line(mRandom.Chance(500) ? QByteArray("") : QByteArray("'   ") + mRandom.Pick(kComments));
        }
        mSink.Line("");
    }

    void Declaration(Kind kind)
    {
        ++mStats.declarations;
        switch (kind) {
        case KConst: ++mStats.constants; break;
        case KType: ++mStats.types; break;
        case KFunction: ++mStats.functions; break;
        case KSub: ++mStats.subs; break;
        }
        auto& pool = mEarlier[kind];
        if (!pool.empty() && mRandom.Chance(mOptions.duplicatesPerMille)) {
            ++mStats.duplicates;
            const Earlier& again = pool[std::size_t(mRandom.Below(pool.size()))];
            if (kind == KConst) // both keywords give the same item, so the name is taken twice
                mSink.Line((mRandom.Chance(500) ? "Global Const " : "Public Const ") + again.text);
            else if (kind == KType)
                mSink.Block(again.text, again.lines);
            else
                mSink.Line(again.text);
            return;
        }
        Earlier made;
        switch (kind) {
        case KConst: made = Constant(); break;
        case KType: made = TypeBlock(); break;
        case KFunction: made = Routine(true); break;
        case KSub: made = Routine(false); break;
        }
        Remember(kind, std::move(made));
    }

    // A constant's item text, a routine's whole statement, a type's whole block.
    struct Earlier
    {
        QByteArray text;
        qint64 lines = 1;
    };

    // Keeps a bounded, evenly drawn sample of earlier declarations to repeat.
    void Remember(Kind kind, Earlier made)
    {
        auto& pool = mEarlier[kind];
        ++mSeen[kind];
        if (pool.size() < kPoolSize)
            pool.push_back(std::move(made));
        else if (const quint64 at = mRandom.Below(quint64(mSeen[kind])); at < kPoolSize)
            pool[std::size_t(at)] = std::move(made);
    }

    // A name not used yet in its table (compared without case, as the table does).
    template <typename MakeName>
    QByteArray Unique(Kind kind, MakeName make)
    {
        QByteArray name;
        for (int attempt = 0; attempt < 8; ++attempt) {
            name = make();
            if (!mUsed[kind].contains(name.toUpper()))
                break;
        }
        if (mUsed[kind].contains(name.toUpper())) {
            const QByteArray base = name;
            for (int n = 2; mUsed[kind].contains(name.toUpper()); ++n)
                name = base + (kind == KConst ? "_" : "") + QByteArray::number(n);
        }
        mUsed[kind].insert(name.toUpper());
        return name;
    }

    QByteArray ConstantValue()
    {
        switch (mRandom.Below(10)) {
        case 0:
        case 1:
        case 2:
        case 3: return "&H" + QByteArray::number(mRandom.Below(0x10000), 16).toUpper();
        case 4: return "&H" + QByteArray::number(0x10000 + mRandom.Below(0xFFFF0000ull), 16).toUpper() + "&";
        case 5:
        case 6:
        case 7: return QByteArray::number(mRandom.Below(5000));
        case 8: return "-" + QByteArray::number(1 + mRandom.Below(40));
        default:
            if (!mLastConst.isEmpty())
                return "(" + mLastConst + " + " + QByteArray::number(1 + mRandom.Below(64)) + ")";
            return "&H400";
        }
    }

    Earlier Constant()
    {
        const QByteArray name = Unique(KConst, [this] {
            QByteArray n = QByteArray(mRandom.Pick(kConstPrefixes)) + mRandom.Pick(kConstWords);
            if (mRandom.Chance(600))
                n += QByteArray("_") + mRandom.Pick(kConstWords);
            if (mRandom.Chance(200))
                n += QByteArray("_") + mRandom.Pick(kConstWords);
            return n;
        });
        QByteArray item = name + " = " + ConstantValue();
        if (mRandom.Chance(200))
            item += QByteArray(mRandom.Range(1, 8), ' ') + "' " + Comment();
        mLastConst = name;
        const bool global = mRandom.Chance(150);
        mSink.Line((global ? "Global Const " : "Public Const ") + item);
        return {item, 1};
    }

    QByteArray Comment() { return mRandom.Chance(50) ? mRandom.Pick(kHighComments) : mRandom.Pick(kComments); }

    QByteArray Identifier()
    {
        QByteArray id = QByteArray(mRandom.Pick(kHungarian)) + mRandom.Pick(kNouns);
        if (mRandom.Chance(300))
            id += mRandom.Pick(kNouns);
        return id;
    }

    QByteArray UserType() { return mTypeNames[std::size_t(mRandom.Below(mTypeNames.size()))]; }

    QByteArray Parameter()
    {
        switch (mRandom.Below(12)) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4: return "ByVal " + Identifier() + " As Long";
        case 5:
        case 6: return "ByVal " + Identifier() + " As String";
        case 7: return "ByVal " + Identifier() + " As Integer";
        case 8: return (mRandom.Chance(500) ? "ByRef " : "") + Identifier() + " As Any";
        case 9:
        case 10: return (mRandom.Chance(200) ? "ByRef " : "") + Identifier() + " As " + UserType();
        default: return Identifier() + " As Long";
        }
    }

    Earlier Routine(bool function)
    {
        const Kind kind = function ? KFunction : KSub;
        const QByteArray name = Unique(kind, [this] {
            QByteArray n = QByteArray(mRandom.Pick(kVerbs)) + mRandom.Pick(kNouns);
            if (mRandom.Chance(500))
                n += mRandom.Pick(kNouns);
            if (mRandom.Chance(150))
                n += "Ex";
            return n;
        });
        QByteArray item = name + " Lib \"" + mRandom.Pick(kLibs) + "\"";
        if (mRandom.Chance(400)) {
            if (mRandom.Chance(40))
                item += " Alias \"#" + QByteArray::number(1 + mRandom.Below(400)) + "\"";
            else
                item += " Alias \"" + name + (mRandom.Chance(850) ? "A" : "W") + "\"";
        }
        // Mostly a few parameters, now and then a long list.
        int count = 1 + int(mRandom.Below(4));
        if (mRandom.Chance(300))
            count += int(mRandom.Below(9));
        item += " (";
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                item += ", ";
            item += Parameter();
        }
        item += ")";
        if (function) {
            static constexpr std::array<Word, 6> kReturns{" As Long",    " As Long",    " As Long",
                                                          " As Integer", " As Boolean", " As String"};
            item += mRandom.Pick(kReturns);
        }
        if (mRandom.Chance(50))
            item += " ' " + Comment();
        const QByteArray statement = (function ? "Declare Function " : "Declare Sub ") + item;
        mSink.Line(statement);
        return {statement, 1};
    }

    Earlier TypeBlock()
    {
        const QByteArray name = Unique(KType, [this] {
            QByteArray n = QByteArray(mRandom.Pick(kNouns)).toUpper();
            if (mRandom.Chance(700))
                n += "_" + QByteArray(mRandom.Pick(kNouns)).toUpper();
            if (mRandom.Chance(300))
                n += mRandom.Chance(500) ? "_INFO" : "_STRUCT";
            return n;
        });
        QByteArray block = "Type " + name + "\r\n";
        // Small records are the rule; now and then one runs to 40 members.
        const quint64 r = mRandom.Below(1000);
        const int members = 2 + int((r * r * r * 38) / (999ull * 999 * 999));
        static constexpr std::array<Word, 4> kIndents{"    ", "    ", "\t", "        "};
        const QByteArray indent = mRandom.Pick(kIndents);
        for (int i = 0; i < members; ++i) {
            QByteArray member = indent + Identifier();
            switch (mRandom.Below(8)) {
            case 0: member += " As String * " + QByteArray::number(8 << mRandom.Below(6)); break;
            case 1: member += " As Integer"; break;
            case 2: member += " As " + UserType(); break;
            case 3: member += "(0 To " + QByteArray::number(mRandom.Range(1, 31)) + ") As Byte"; break;
            default: member += " As Long"; break;
            }
            if (mRandom.Chance(100))
                member += "  ' " + Comment();
            block += member + "\r\n";
        }
        block += "End Type\r\n";
        mSink.Block(block, members + 2);
        mSink.Line("");
        if (mTypeNames.size() < 4096)
            mTypeNames.push_back(name);
        return {block, members + 2};
    }

    static constexpr std::size_t kPoolSize = 1024;

    const GenerateOptions& mOptions;
    Random mRandom;
    Sink& mSink;
    GeneratedStats& mStats;
    std::array<QSet<QByteArray>, 4> mUsed;
    std::array<std::vector<Earlier>, 4> mEarlier;
    std::array<qint64, 4> mSeen{};
    std::vector<QByteArray> mTypeNames;
    QByteArray mLastConst;
};

bool Generate(QIODevice& out, const GenerateOptions& options, GeneratedStats* stats)
{
    GeneratedStats local;
    Sink sink(out, local);
    Generator(options, sink, local).Run();
    const bool ok = sink.Flush();
    if (stats)
        *stats = local;
    return ok;
}

} // namespace

bool GenerateDecls(const QString& path, const GenerateOptions& options, GeneratedStats* stats, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const bool written = Generate(file, options, stats);
    const bool flushed = file.flush();
    if (!written || !flushed) {
        if (error)
            *error = file.errorString();
        return false;
    }
    file.close();
    return true;
}

QByteArray GenerateDeclsText(const GenerateOptions& options, GeneratedStats* stats)
{
    QByteArray text;
    QBuffer buffer(&text);
    buffer.open(QIODevice::WriteOnly);
    Generate(buffer, options, stats);
    buffer.close();
    return text;
}
