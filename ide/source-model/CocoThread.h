#pragma once
// The background parse: one parse of the edited source, its include files and the device
// description into a fresh explorer model. TRavenelThread does the work (and can run it on the
// calling thread); TParseScheduler runs one at a time on a worker thread and hands the finished
// model back on the thread that owns the scheduler (the GUI thread, through Qt's event loop).
#include "ide/source-model/DeviceINF.h"
#include "ide/source-model/Explorer.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QObject>

namespace ide {

struct TParseRequest {
    std::string SourceFileName;      // path of the edited source (may be empty: an unsaved file)
    std::vector<std::string> Lines;  // the editor's whole text
    // Or the text in one piece (LF line ends), split into Lines by the parse when Lines is empty:
    // one copy of the editor's buffer is all the window's thread has to make.
    std::string Text;
    fs::path IncludeFolder;          // the compiler's include folder (holds "sources")
    fs::path PluginFolder;           // the IDE's plug-in folder (holds "CompilerBitnames")
    // The texts of the open editor tabs, by path, taken on the GUI thread when the parse is asked
    // for: an include open in a tab is parsed from its text rather than from the disk.
    std::vector<std::pair<std::string, std::string>> OpenFiles;
    bool ParseIncludes = true;
    // Macros get the macro colour in the finished word table (the database's option, read on
    // the GUI thread when the parse is asked for).
    bool HighlightMacros = true;
};

class TRavenelThread {
public:
    TRavenelThread(TSymDatabase& db, TParseRequest request);

    // The whole parse; the model, with its finished word table, is in Explorer afterwards.
    void Execute();

    std::unique_ptr<TExplorer> Explorer;
    std::atomic<bool> Restart{false};
    std::atomic<bool> Cancelled{false};
    std::atomic<bool> Terminated{false};  // asked to end: the result will not be used
    bool BitNamesSeen = false;

    // The steps of the parse, public for tests.
    std::optional<fs::path> FindIncludeFile(const std::string& fileName) const;
    fs::path GetDeviceFileName(const std::string& deviceName) const;
    fs::path GetBitNameFileName(const std::string& deviceName) const;
    static void FilterDeviceFile(std::vector<std::string>& lines);

private:
    void ParseLines(const std::vector<std::string>& lines);
    void IncludeFile(const std::string& fileName, int line);
    void LoadDevice(const std::string& deviceName);
    bool LoadIncludeText(const fs::path& path, std::vector<std::string>& lines) const;
    void ConnectDeviceParser();

    TSymDatabase& db_;
    TParseRequest request_;
    TDeviceINF deviceParser_;
    std::vector<fs::path> chain_;  // the files being read, outermost first
};

class TParseScheduler {
public:
    // `context` is a QObject of the thread that owns the scheduler; finished parses are handed
    // over through its event queue.
    TParseScheduler(TSymDatabase& db, QObject* context);
    ~TParseScheduler();  // asks a running parse to end and waits for it

    // Called with the finished model of the latest request, on the context's thread. A restart
    // that was asked for meanwhile drops the model and starts the next parse instead.
    std::function<void(std::unique_ptr<TExplorer>)> OnParseDone;

    // Starts a parse, or, while one runs, makes it start one more parse of this request when it
    // ends: any number of requests during one parse give exactly one more.
    void RequestParse(TParseRequest request);
    bool Running() const { return running_ != nullptr; }
    // A parse of `request` on the calling thread, its model handed back here only (OnParseDone is
    // not called): for a caller that needs the words of a text the background parse has not caught
    // up with. A running parse is first waited for (the two would share the database), and is
    // handed over as usual afterwards; the database's marks of a declared device and crystal stay
    // those of the parses handed over.
    std::unique_ptr<TExplorer> ParseHere(TParseRequest request);
    int ParsesStarted() const { return parsesStarted_; }

private:
    void Start(TParseRequest request);
    void Finished();

    TSymDatabase& db_;
    QObject* context_;
    std::unique_ptr<TRavenelThread> running_;
    std::thread worker_;
    std::mutex pendingLock_;
    std::optional<TParseRequest> pending_;
    int parsesStarted_ = 0;
    std::shared_ptr<std::atomic<bool>> alive_;
};

}  // namespace ide
