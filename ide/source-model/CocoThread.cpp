/*
 * Parses a BASIC source with its includes and device files into a TExplorer, on a worker thread or
 * on the caller's. Execute loads the device, then ParseLines forwards parser events to the
 * Explorer; an include event re-enters ParseLines through IncludeFile, so nested files add to the
 * same Explorer. TParseScheduler keeps one background job at a time: a request made during a run
 * waits in pending_ until Finished, queued to the context object's thread, starts it. RequestParse
 * and Finished share running_ without a lock, so requests belong on that same thread.
 */
#include "ide/source-model/CocoThread.h"

#include "ide/source-model/Ravenel.h"
#include "platform/Files.h"
#include "platform/TextList.h"

#include <QMetaObject>

#include <cctype>

namespace ide {

namespace {

// A device name is only ever a file-name stem: anything but letters, digits, "_" and "#" could
// lead a lookup out of the sources folder.
bool IsPlainDeviceName(const std::string& name) {
    // An empty name is refused, so a source without a device ends in an empty path and LoadDevice
    // reads nothing.
    if (name.empty()) return false;
    for (unsigned char c : name)
        if (!(std::isalnum(c) || c == '_' || c == '#')) return false;
    return true;
}

std::string Trimmed(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Resolves links and ".." so that two spellings of one file compare equal in chain_. If the file
// system cannot resolve the path, it is normalised as text only.
fs::path Normal(const fs::path& p) {
    std::error_code ec;
    fs::path c = fs::weakly_canonical(p, ec);
    return ec ? p.lexically_normal() : c;
}

}  // namespace

TRavenelThread::TRavenelThread(TSymDatabase& db, TParseRequest request)
    : Explorer(std::make_unique<TExplorer>(db)), db_(db), request_(std::move(request)) {
    // The handlers capture this, so the object must stay at one address; the scheduler moves only
    // the unique_ptr that owns it.
    ConnectDeviceParser();
}

void TRavenelThread::ConnectDeviceParser() {
    deviceParser_.OnRegister = [this](TDeviceINF& p) { Explorer->AddRegister(p.Name); };
    deviceParser_.OnBitname = [this](TDeviceINF& p) {
        // Tells LoadDevice that the device file brought its own bit names, so the separate
        // bit-name file is not read.
        BitNamesSeen = true;
        if (p.IsBit) {
            int32_t bit = 0;
            if (ParseIntegerValue(p.NumberText, bit))
                Explorer->AddRegisterBit(p.Name, p.Hint, p.BitRegister, bit, p.Protected);
        } else {
            Explorer->AddBitName(p.Name);
        }
    };
    deviceParser_.OnRegisterInfo = [this](TDeviceINF& p) {
        int32_t low = 0, high = 7;
        if (Trimmed(p.RangeLow).empty() || Trimmed(p.RangeHigh).empty() ||
            !ParseIntegerValue(Trimmed(p.RangeLow), low) || !ParseIntegerValue(Trimmed(p.RangeHigh), high)) {
            // Both limits are reset together, since low may already hold a parsed value: "3" with
            // an unreadable high limit gives 0 to 7, not 3 to 7.
            low = 0;
            high = 7;
        }
        Explorer->AddRegisterField(p.Description, p.Hint, p.Name, low, high);
    };
    deviceParser_.OnCore = [this](TDeviceINF& p) {
        Explorer->Core = p.NumberText == "12" ? 0 : p.NumberText == "14" ? 1 : 2;
    };
}

void TRavenelThread::Execute() {
    // Text is split only when no lines were supplied; otherwise Lines is used as it is.
    if (request_.Lines.empty()) {
        const std::string_view all(request_.Text);
        // The piece after the last line feed is kept even when empty: "a\nb\n" gives "a", "b" and
        // "", and an empty text gives one empty line.
        for (std::size_t from = 0;;) {
            const std::size_t end = all.find('\n', from);
            request_.Lines.emplace_back(all.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from));
            if (end == std::string_view::npos) break;
            from = end + 1;
        }
        request_.Text.clear();
    }
    Explorer->Root.Path = request_.SourceFileName;
    Explorer->BeginParse();
    // Loaded before the source is parsed, so a source with no device statement still gets the
    // registers of the device the Explorer holds. OnDevice loads another when the source names
    // one.
    LoadDevice(Explorer->Device);
    // The main file opens the chain, so an include that leads back to it is refused. A source
    // without a file name has nothing to enter.
    if (!request_.SourceFileName.empty()) chain_.push_back(Normal(request_.SourceFileName));
    ParseLines(request_.Lines);
    chain_.clear();
    Explorer->EndParse();
    if (Terminated) {
        // Finished reads both flags: with Restart cleared it starts no waiting request, and with
        // Cancelled set it does not deliver the incomplete Explorer.
        Restart = false;
        Cancelled = true;
        return;
    }
    // The highlighter's table is filled here rather than on the window's thread, where a large
    // file's words would hold the typing up; a parse that will be restarted is not handed over.
    if (!Restart) Explorer->BuildUserWords(request_.HighlightMacros);
}

void TRavenelThread::ParseLines(const std::vector<std::string>& lines) {
    // Each file gets its own parser, so an include can be parsed inside the outer parser's event
    // without disturbing its position or lookahead. The handlers refer to locals, which is sound
    // because the parser ends with this call.
    TRavenel p;
    TExplorer& e = *Explorer;
    p.OnInclude = [this](const std::string& f, int line) { IncludeFile(f, line); };
    p.OnDeclare = [&e](const std::string& n, int line) { e.AddDeclare(n, line); };
    p.OnAssign = [&e](const std::string& n, int line) { e.AddAssignment(n, line); };
    p.OnConstant = [&e](const std::string& n, int line) { e.AddConstant(n, line); };
    p.OnSymbol = [&e](const std::string& n, const std::string& v, int line) { e.AddSymbol(n, v, line); };
    p.OnVariable = [&e](const std::string& n, const std::string& t, bool shared, int line) {
        e.AddVariable(n, t, shared, line);
    };
    p.OnAlias = [&e](const std::string& n, const std::string& t, const std::string& m, int line) {
        e.AddAlias(n, t, m, line);
    };
    p.OnLabel = [&e](const std::string& n, int line) { e.AddLabel(n, line); };
    p.OnLabelData = [&e](const std::string&, int) { e.MakeLastLabelData(); };
    p.OnDataLabel = [&e](const std::string& n, int line) { e.AddDataLabel(n, line); };
    p.OnMacro = [&e](const std::string& n, int line) { e.AddMacro(n, line); };
    // Runs in the middle of the source parse, so the statements that follow already find the
    // device's names. The device parser is a separate object and leaves p untouched.
    p.OnDevice = [this](const std::string& d) {
        LoadDevice(d);
        db_.DeviceDeclared = true;
    };
    p.OnXtal = [&e](const std::string& v, int line) { e.SetXtal(v, line); };
    p.SetSourceText(CocoGrammar::JoinLines(lines));
    p.Execute();
}

std::optional<fs::path> TRavenelThread::FindIncludeFile(const std::string& fileName) const {
    std::vector<fs::path> folders;
    // This is the main source's folder, also for includes nested deeper; the folder of the
    // including file is not searched.
    if (!request_.SourceFileName.empty()) folders.push_back(fs::path(request_.SourceFileName).parent_path());
    if (!request_.IncludeFolder.empty()) {
        folders.push_back(request_.IncludeFolder);
        auto sources = platform::FindFileCaseBlind(request_.IncludeFolder, "sources");
        folders.push_back(sources ? *sources : request_.IncludeFolder / "SOURCES");
    }
    for (const auto& f : folders)
        if (!f.empty())
            if (auto found = platform::FindRegularFileCaseBlind(f, fileName)) return *found;
    // An absolute name, or one relative to the current folder.
    if (auto found = platform::FindRegularFileCaseBlind({}, fileName)) return *found;
    return std::nullopt;
}

// The text of an open tab wins over the file on disk, so edits not yet saved are parsed too.
bool TRavenelThread::LoadIncludeText(const fs::path& path, std::vector<std::string>& lines) const {
    // The tab of exactly this path first; then, as names compare case-blind, the first tab whose
    // path differs only in case.
    const std::string* tab = nullptr;
    for (const auto& [tabPath, text] : request_.OpenFiles)
        if (tabPath == path.string()) {
            tab = &text;
            break;
        }
    if (!tab)
        for (const auto& [tabPath, text] : request_.OpenFiles)
            if (EqualsNoCase(tabPath, path.string())) {
                tab = &text;
                break;
            }
    if (tab) {
        platform::TextList l;
        l.SetText(*tab);
        lines = std::move(l.lines);
        return true;
    }
    platform::TextList l;
    if (!l.LoadFromFile(path)) return false;
    lines = std::move(l.lines);
    return true;
}

void TRavenelThread::IncludeFile(const std::string& fileName, int line) {
    // Terminated is looked at here and at the end of Execute: the file being parsed runs to its
    // end, but no further include is opened.
    if (Terminated) return;
    auto path = FindIncludeFile(fileName);
    if (!path) return;
    // A file that is already being read further up (a file including itself, directly or
    // through others) is not read again.
    fs::path normal = Normal(*path);
    // Only files still open are in the chain. A including B including A stops here, while the same
    // file included twice in a row is read twice.
    for (const auto& c : chain_)
        if (c == normal) return;
    // With include parsing off, an empty begin and end pair still tells the Explorer of the file
    // and its line.
    if (!request_.ParseIncludes) {
        Explorer->BeginInclude(path->string(), line);
        Explorer->EndInclude();
        return;
    }
    std::vector<std::string> lines;
    if (!LoadIncludeText(*path, lines)) return;  // unreadable: skipped like a missing one
    // Begun only after the text was loaded, so an unreadable file leaves no entry. From here on,
    // begin and end, push and pop must stay paired, or later declarations would land in the wrong
    // file.
    Explorer->BeginInclude(path->string(), line);
    chain_.push_back(normal);
    ParseLines(lines);
    chain_.pop_back();
    Explorer->EndInclude();
}

fs::path TRavenelThread::GetDeviceFileName(const std::string& deviceName) const {
    if (!IsPlainDeviceName(deviceName) || request_.IncludeFolder.empty()) return {};
    auto sources = platform::FindFileCaseBlind(request_.IncludeFolder, "sources");
    if (!sources) return {};
    // For "16F877" this tries P16F877.tvl and then 16F877.tvl; the second form also serves a name
    // that already starts with P.
    if (auto f = platform::FindFileCaseBlind(*sources, "P" + deviceName + ".tvl")) return *f;
    if (auto f = platform::FindFileCaseBlind(*sources, deviceName + ".tvl")) return *f;
    return {};
}

fs::path TRavenelThread::GetBitNameFileName(const std::string& deviceName) const {
    if (!IsPlainDeviceName(deviceName) || request_.PluginFolder.empty()) return {};
    auto folder = platform::FindFileCaseBlind(request_.PluginFolder, "CompilerBitnames");
    if (!folder) return {};
    if (auto f = platform::FindFileCaseBlind(*folder, "P" + deviceName + ".bnf")) return *f;
    return {};
}

// Rewrites the lines in place for the device parser. Lines outside the two sections are blanked
// rather than removed, so line numbers still match the file.
void TRavenelThread::FilterDeviceFile(std::vector<std::string>& lines) {
    bool inInfo = false, inReg = false;
    for (auto& line : lines) {
        std::string t = UpperAscii(Trimmed(line));
        if (inInfo) {
            line = t;
        } else if (inReg) {
            // "PortB equ 6" arrives here as "PORTB EQU 6" and becomes "PORTB=6"; register lines
            // without EQU are blanked.
            size_t equ = t.find(" EQU ");
            line = equ == std::string::npos ? std::string() : t.substr(0, equ) + "=" + t.substr(equ + 5);
        } else {
            line.clear();
        }
        // Tested after the rewriting, so a marker line is treated by the state before it:
        // [INFOSTART] is blanked, while [INFOEND] is still passed on.
        if (t == "[INFOSTART]") {
            inInfo = true;
        } else if (t == "[INFOEND]") {
            inInfo = false;
        } else if (t == "[REGSTART]") {
            line = "** HARDWARE REGISTERS **";
            inReg = true;
        } else if (t == "[REGEND]") {
            inReg = false;
        }
    }
}

void TRavenelThread::LoadDevice(const std::string& deviceName) {
    BitNamesSeen = false;
    fs::path file = GetDeviceFileName(deviceName);
    platform::TextList lines;
    if (!file.empty() && lines.LoadFromFile(file)) {
        // Reached only when the device file could be read; an unknown name leaves the Explorer's
        // device as it was.
        Explorer->SetDevice(UpperAscii(deviceName));
        FilterDeviceFile(lines.lines);
        deviceParser_.SetSourceText(CocoGrammar::JoinLines(lines.lines));
        deviceParser_.Execute();
    }
    // The parser's events run inside Execute, so BitNamesSeen is settled by now. It is also false
    // when no device file was found, and the bit-name file is tried then as well.
    if (!BitNamesSeen) {
        fs::path bnf = GetBitNameFileName(deviceName);
        platform::TextList bits;
        if (!bnf.empty() && bits.LoadFromFile(bnf)) {
            deviceParser_.SetSourceText(CocoGrammar::JoinLines(bits.lines));
            deviceParser_.Execute();
        }
    }
}

TParseScheduler::TParseScheduler(TSymDatabase& db, QObject* context)
    : db_(db), context_(context), alive_(std::make_shared<std::atomic<bool>>(true)) {}

TParseScheduler::~TParseScheduler() {
    *alive_ = false;
    // Asks the job to stop early; the join below still waits for it, because the worker uses this
    // object's members and the shared database.
    if (running_) running_->Terminated = true;
    if (worker_.joinable()) worker_.join();
}

void TParseScheduler::RequestParse(TParseRequest request) {
    if (running_) {
        {
            std::lock_guard<std::mutex> lock(pendingLock_);
            // A newer request replaces the waiting one, so several requests during one run lead to
            // a single further parse, of the latest text.
            pending_ = std::move(request);
        }
        // Does not stop the job: it lets Execute skip the highlighter's table and makes Finished
        // start the waiting request.
        running_->Restart = true;
        return;
    }
    Start(std::move(request));
}

void TParseScheduler::Start(TParseRequest request) {
    // Assigning to a std::thread that is still joinable would terminate the program.
    if (worker_.joinable()) worker_.join();
    running_ = std::make_unique<TRavenelThread>(db_, std::move(request));
    ++parsesStarted_;
    // The raw pointer stays valid for the worker because running_ is given up only after a join.
    TRavenelThread* job = running_.get();
    auto alive = alive_;
    worker_ = std::thread([this, job, alive] {
        job->Execute();
        // Hand the end over to the owner's thread; a scheduler gone meanwhile is never touched.
        QMetaObject::invokeMethod(
            context_, [this, alive] { if (*alive) Finished(); }, Qt::QueuedConnection);
    });
}

std::unique_ptr<TExplorer> TParseScheduler::ParseHere(TParseRequest request) {
    // Both jobs would write to the same database, so a background parse is waited for; its queued
    // Finished still arrives later and copes with a thread already joined.
    if (worker_.joinable()) worker_.join();
    // A device statement in this parse changes the shared flags; restoring them keeps what the
    // background parses recorded.
    const bool device = db_.DeviceDeclared, xtal = db_.XtalDeclared;
    TRavenelThread job(db_, std::move(request));
    job.Execute();
    db_.DeviceDeclared = device;
    db_.XtalDeclared = xtal;
    return std::move(job.Explorer);
}

void TParseScheduler::Finished() {
    if (worker_.joinable()) worker_.join();
    // Emptied before the handler is called, so a RequestParse made from OnParseDone starts at once
    // instead of waiting behind a finished job.
    std::unique_ptr<TRavenelThread> done = std::move(running_);
    if (done->Restart) {
        std::optional<TParseRequest> next;
        {
            std::lock_guard<std::mutex> lock(pendingLock_);
            next.swap(pending_);
        }
        if (next) {
            Start(std::move(*next));
            return;
        }
    }
    // The handler takes over ownership of the Explorer; without a handler it is destroyed along
    // with the job.
    if (!done->Cancelled && OnParseDone) OnParseDone(std::move(done->Explorer));
}

}  // namespace ide
