// Tarvel18_Loader: writes a compiled program (an Intel HEX file) into the Tarvel18 board.
#include "loader/CommandLine.h"
#include "loader/Download.h"
#include "loader/TextView.h"
#include "loader/cMMServer.h"
#include "platform/Progress.h"
#include "platform/Version.h"

#ifdef TARVEL_LOADER_GUI
#include "loader/DownloadForm.h"
#endif

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// A variable that is set but empty counts as absent. Only the environment is looked at; no
// connection to a display is tried.
bool DisplayPresent() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

// Makes directly the calls that drive the download, and returns 0 only when it succeeded,
// otherwise 1. FormClose runs on both paths, also when FormActivate gives false or the user has
// cancelled.
int RunInTerminal(const loader::DownloadSettings& settings, loader::TMMServer& server) {
    platform::InstallCancelHandlers();  // Ctrl-C is the Close button
    loader::TextView view(stderr, ::isatty(STDERR_FILENO) == 1);
    loader::Download download(view, settings);
    // Set only now because the lambda refers to the download. The Cancelled test keeps a cancel
    // request that is still pending from pressing Close again at later idle calls.
    view.OnIdle = [&] {
        server.ProcessMessages();
        if (platform::CancelRequested() && !download.Cancelled()) download.CloseButtonClick();
    };
    // Without a window to keep open, a missing board ends the run at once.
    if (download.FormActivate([&](const std::string& t) { server.AddMessage(t); }) && !download.Cancelled())
        download.StartUpTimerTimer();
    download.FormClose();
    return download.DownloadSucceeded() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const loader::LoaderOptions options = loader::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (options.Version) {
        std::printf("Tarvel18_Loader %s\n", platform::kVersion);
        return 0;
    }
    if (options.Help) {
        std::fputs(loader::UsageText(), stdout);
        return 0;
    }
    if (!options.Error.empty()) {
        std::fprintf(stderr, "Tarvel18_Loader: %s\n%s", options.Error.c_str(), loader::UsageText());
        return 2;
    }
    loader::DownloadSettings settings;
    settings.HexPath = options.HexPath;
    settings.Port = options.Port;
    // The command line wins: the environment is asked only when no port was given there.
    if (settings.Port.empty())
        if (const char* port = std::getenv("TARVEL_LOADER_PORT")) settings.Port = port;

    int code = 0;
    {
        // The inner block ends the server's life before main returns: "[loader]off" is stored and
        // announced first, then the destructor broadcasts kServerStopped.
        loader::TMMServer server(loader::kLoaderChannelName, loader::kLoaderChannelSize);
#ifdef TARVEL_LOADER_GUI
        if (!options.Text && DisplayPresent())
            code = loader::RunDownloadWindow(argc, argv, settings, server);
        else
#endif
            code = RunInTerminal(settings, server);
        server.AddMessage("[loader]off");
    }
    return code;
}
