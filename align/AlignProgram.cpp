#include "align/AlignProgram.h"

#include <chrono>
#include <future>
#include <optional>
#include <ostream>

#include "align/AlignController.h"
#include "align/AlignOptions.h"
#include "align/AlignPattern.h"
#include "align/AlignWall.h"
#include "align/ApplyWorker.h"
#include "align/FullScreenWindow.h"
#include "device/BoxSession.h"
#include "device/FailureText.h"
#include "device/ResolutionLists.h"
#include "device/SettingsRecord.h"
#include "skin/UiHost.h"

namespace {

std::wstring Widen(const std::string& s)
{
    return std::wstring(s.begin(), s.end());
}

std::string SizeText(int width, int height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

int Usage(AlignPlatform& p, const std::string& problem)
{
    p.err << "zentile-align: " << problem << "\nTry 'zentile-align --help'.\n";
    return AlignExit::kRefused;
}

std::string FontFamily(UiHost& ui)
{
    return ui.Drawing().FontFamilyExists(L"Arial") ? "Arial" : "Sans";
}

// Lets the user choose one of several boxes by the digit of its list
// position; -1 when the user quits instead.
int ChooseBox(UiHost& ui, const BoxSession& session, const DesktopMonitor& monitor)
{
    std::vector<std::wstring> lines;
    const DeviceList& devices = session.Devices();
    for (int i = 0; i < devices.count; ++i) {
        const BoxEntry& e = devices.entries[size_t(i)];
        lines.push_back(L"COM" + std::to_wstring(e.comNumber) + L"   ID " + std::to_wstring(e.boxId) +
                        L"   firmware " + std::to_wstring(e.firmwareVersion));
    }
    const std::wstring family = Widen(FontFamily(ui));
    int chosen = -1;
    FullScreenWindow::Handlers handlers;
    handlers.paint = [&](DrawingSurface& s, double textScale) { DrawBoxChoice(s, lines, family, textScale); };
    handlers.key = [&](WParam key, bool) {
        // The main-row and keypad digits count boxes from 1, as the hot keys do.
        int digit = -1;
        if (key >= 0x31 && key <= 0x39)
            digit = int(key - 0x30);
        else if (key >= 0x61 && key <= 0x69)
            digit = int(key - 0x60);
        if (digit >= 1 && digit <= devices.count) {
            chosen = digit - 1;
            ui.EndModalLoop(0);
        } else if (key == VK_ESCAPE) {
            ui.EndModalLoop(0);
        }
    };
    handlers.close = [&] { ui.EndModalLoop(0); };
    handlers.quit = [&](int) { ui.EndModalLoop(0); };
    FullScreenWindow window(ui, monitor, handlers);
    ui.RunModalLoop();
    return chosen;
}

AlignKey KeyOf(WParam key, bool& known)
{
    known = true;
    switch (key) {
        case VK_RIGHT:
            return AlignKey::Right;
        case VK_LEFT:
            return AlignKey::Left;
        case VK_UP:
            return AlignKey::Up;
        case VK_DOWN:
            return AlignKey::Down;
        case VK_PRIOR:
            return AlignKey::HLimitUp;
        case VK_NEXT:
            return AlignKey::HLimitDown;
        case VK_HOME:
            return AlignKey::VLimitUp;
        case VK_END:
            return AlignKey::VLimitDown;
        case VK_RETURN:
            return AlignKey::Keep;
        case VK_ESCAPE:
            return AlignKey::Undo;
        default:
            known = false;
            return AlignKey::Keep;
    }
}

std::wstring StatusText(const AlignController& c)
{
    const AlignStatus& s = c.Status();
    const std::wstring port = L"COM" + std::to_wstring(c.Com());
    if (s.leaving && !s.keeping)
        return L"putting " + port + L" back ... Esc again quits without waiting for the box.";
    if (s.leaving)
        return L"sending the last change to " + port + L" ...";
    if (!s.missing.empty())
        return port + L" does not answer: " + Widen(s.missing) + L".";
    if (!s.failure.empty())
        return L"FAILED: " + Widen(s.failure) + L". Esc puts the box back and quits.";
    if (s.applying)
        return L"sending to the box ...";
    return s.applies ? L"on the box" : L"as the box holds it";
}

// Reads the box on com on the worker while a window on monitor says so.
// kOk once the record is in the session; else the status to end with and,
// in problem, why: the query failed, or Esc, the window's closing or a
// signal ended the wait.
int AskBox(UiHost& ui, ApplyWorker& worker, BoxSession& session, int com, const DesktopMonitor& monitor,
           std::string& problem)
{
    const std::wstring text = L"asking COM" + std::to_wstring(com) + L" ...\n\nEsc quits.";
    const std::wstring family = Widen(FontFamily(ui));
    int left = -1;  // the status the user ended the wait with
    FullScreenWindow::Handlers handlers;
    handlers.paint = [&](DrawingSurface& s, double textScale) {
        DrawAlignNotice(s, text, family, textScale);
    };
    const auto leave = [&](int status) {
        if (left < 0)
            left = status;
        session.RequestStop();
        ui.EndModalLoop(0);
    };
    handlers.key = [&](WParam key, bool) {
        if (key == VK_ESCAPE)
            leave(AlignExit::kFailure);
    };
    handlers.close = [&] { leave(AlignExit::kFailure); };
    handlers.quit = [&](int status) { leave(status); };
    FullScreenWindow window(ui, monitor, handlers);
    // A name of its own, so that nothing takes it for the pattern.
    window.Native().SetTitle(L"Zentile Wall: asking COM" + std::to_wstring(com));
    window.Redraw();
    // What the worker hands back; shared, as it may come after this call.
    struct Answer {
        bool read = false;
        std::string why;
    };
    auto answer = std::make_shared<std::optional<Answer>>();
    worker.Start([&ui, &session, com, answer] {
        Answer a;
        a.read = QueryOpenBox(session, com, a.why);
        ui.PostToUiThread([&ui, answer, a] {
            *answer = a;
            ui.EndModalLoop(0);
        });
    });
    ui.RunModalLoop();
    if (!*answer) {
        // The stop cuts the question short; the session is this thread's
        // again once the worker has ended it.
        std::promise<void> ended;
        worker.Start([&ended] { ended.set_value(); });
        ended.get_future().wait();
        problem = "COM" + std::to_string(com) + ": left before the box answered; nothing was sent";
        return left;
    }
    problem = (*answer)->why;
    const bool ok = (*answer)->read;
    return ok ? AlignExit::kOk : AlignExit::kFailure;
}

}  // namespace

bool ChooseMonitor(const std::vector<DesktopMonitor>& monitors, int wallWidth, int wallHeight,
                   const int* index, DesktopMonitor& chosen, std::string& note)
{
    note.clear();
    if (index) {
        if (*index < 0 || size_t(*index) >= monitors.size()) {
            note = "there is no monitor " + std::to_string(*index) + " (" + std::to_string(monitors.size()) +
                   " found; see --list-monitors)";
            return false;
        }
        chosen = monitors[size_t(*index)];
        return true;
    }
    for (const DesktopMonitor& m : monitors) {
        if (m.width == wallWidth && m.height == wallHeight) {
            chosen = m;
            return true;
        }
    }
    // The wall's picture split into one monitor per panel (as the desktop's
    // panel monitors make it): monitors that tile a rectangle of the wall's
    // size from one of their corners are covered together. Tilings without
    // the primary monitor go first, as two panels beside a laptop's screen
    // of the same size would tile one too.
    for (const bool withPrimary : {false, true}) {
        for (const DesktopMonitor& corner : monitors) {
            long long area = 0;
            bool primary = false;
            for (const DesktopMonitor& m : monitors) {
                if (m.x >= corner.x && m.y >= corner.y && m.x + m.width <= corner.x + wallWidth &&
                    m.y + m.height <= corner.y + wallHeight) {
                    area += (long long)m.width * m.height;
                    primary = primary || m.primary;
                }
            }
            if (wallWidth > 0 && area == (long long)wallWidth * wallHeight && (withPrimary || !primary)) {
                chosen = DesktopMonitor{corner.x, corner.y, wallWidth, wallHeight, primary, corner.name};
                return true;
            }
        }
    }
    if (monitors.empty()) {
        note = "no monitor found";
        return false;
    }
    chosen = monitors.front();
    for (const DesktopMonitor& m : monitors)
        if (m.primary) {
            chosen = m;
            break;
        }
    note = "No monitor is " + SizeText(wallWidth, wallHeight) +
           ", the box's picture: this is the primary monitor (" + SizeText(chosen.width, chosen.height) +
           "); --monitor chooses another.";
    return true;
}

int RunAlign(const std::vector<std::string>& args, AlignPlatform& p)
{
    AlignOptions options;
    std::string problem;
    if (!ParseAlignOptions(args, options, problem))
        return Usage(p, problem);
    if (options.help) {
        p.out << AlignUsage();
        return AlignExit::kOk;
    }
    if (options.version) {
        p.out << "zentile-align " << p.version << "\n";
        return AlignExit::kOk;
    }

    std::unique_ptr<UiHost> ui;
    auto openDisplay = [&] {
        if (!ui && p.createHost)
            ui = p.createHost();
        if (!ui)
            p.err << "zentile-align: " << p.noDisplayHint << "\n";
        return ui != nullptr;
    };
    if (options.listMonitors) {
        if (!openDisplay())
            return AlignExit::kFailure;
        const std::vector<DesktopMonitor> monitors =
            p.monitors ? p.monitors() : std::vector<DesktopMonitor>{};
        for (size_t i = 0; i < monitors.size(); ++i) {
            const DesktopMonitor& m = monitors[i];
            p.out << i << ": " << SizeText(m.width, m.height) << " at " << m.x << "," << m.y
                  << (m.name.empty() ? "" : " " + m.name) << (m.primary ? " (primary)" : "") << "\n";
        }
        return AlignExit::kOk;
    }

    // The box: the one on --com, or the one (or chosen one) that discovery finds.
    BoxSession session(p.ports, p.clock);
    auto worker = std::make_unique<ApplyWorker>();
    int slot = 0;
    if (options.com) {
        if (!OpenBoxPort(session, *options.com, problem)) {
            p.err << "zentile-align: " << problem << "\n";
            return AlignExit::kFailure;
        }
        // With a display the question is asked on the worker, under a window
        // that says so; without one the answer still tells what is refused.
        if (!ui && p.createHost)
            ui = p.createHost();
        if (ui) {
            std::vector<DesktopMonitor> monitors = p.monitors ? p.monitors() : std::vector<DesktopMonitor>{};
            DesktopMonitor monitor;
            std::string note;
            const int* index = options.monitor ? &*options.monitor : nullptr;
            if (!ChooseMonitor(monitors, 0, 0, index, monitor, note))
                return Usage(p, note);
            const int status = AskBox(*ui, *worker, session, *options.com, monitor, problem);
            if (status != AlignExit::kOk) {
                p.err << "zentile-align: " << problem << "\n";
                return status;
            }
        } else if (!QueryOpenBox(session, *options.com, problem)) {
            p.err << "zentile-align: " << problem << "\n";
            return AlignExit::kFailure;
        }
    } else {
        const SessionResult r = session.Connect();
        if (!r.Ok()) {
            p.err << "zentile-align: " << NoBoxFoundText() << "\n";
            return AlignExit::kFailure;
        }
        if (session.Count() > 1) {
            if (!openDisplay())
                return AlignExit::kFailure;
            std::string note;
            DesktopMonitor monitor;
            const std::vector<DesktopMonitor> monitors =
                p.monitors ? p.monitors() : std::vector<DesktopMonitor>{};
            const int* index = options.monitor ? &*options.monitor : nullptr;
            if (!ChooseMonitor(monitors, 0, 0, index, monitor, note))
                return Usage(p, note);
            slot = ChooseBox(*ui, session, monitor);
            if (slot < 0)
                return AlignExit::kOk;
            const SessionResult s = session.Select(slot);
            if (!s.Ok()) {
                p.err << "zentile-align: COM" << int(session.Devices().entries[size_t(slot)].comNumber)
                      << ": query: " << FailureCause(s.why, s.cause) << "\n";
                return AlignExit::kFailure;
            }
        }
    }
    const int com = session.Devices().entries[size_t(slot)].comNumber;
    const BoxPacket record = session.Confirmed();
    const AlignRefusal refusal = RefusalFor(record, com);
    if (refusal.Any()) {
        p.err << "zentile-align: " << refusal.Line() << "\n";
        return AlignExit::kRefused;
    }
    const WallLayout wall = WallLayoutFor(record).value_or(WallLayout{});

    if (!openDisplay())
        return AlignExit::kFailure;
    const std::vector<DesktopMonitor> monitors = p.monitors ? p.monitors() : std::vector<DesktopMonitor>{};
    DesktopMonitor monitor;
    std::string note;
    const int* index = options.monitor ? &*options.monitor : nullptr;
    if (!ChooseMonitor(monitors, wall.width, wall.height, index, monitor, note))
        return Usage(p, note);

    // The controller and the window, with the applies on a worker whose
    // results come back to this thread through the queue; the worker never
    // waits for this thread.
    std::unique_ptr<FullScreenWindow> window;
    UiHost& host = *ui;
    AlignController::Hooks hooks;
    hooks.startWork = [&worker](std::function<void()> job) { worker->Start(std::move(job)); };
    hooks.toUi = [&host](std::function<void()> work) { host.PostToUiThread(std::move(work)); };
    hooks.clock = &p.clock;
    hooks.changed = [&window] {
        if (window)
            window->Redraw();
    };
    hooks.finished = [&host] { host.EndModalLoop(0); };
    AlignController controller(session, slot, hooks);

    AlignPatternInfo info;
    info.columns = wall.columns;
    info.rows = wall.rows;
    info.com = com;
    info.boxId = record[Record::kBoxId];
    info.modeName = std::wstring(ResolutionLists::ModeName(Record::ModeIndex(record)));
    info.gapMm = options.gapMm;
    info.panelWidthMm = options.panelWidthMm;
    info.panelPixels = wall.PanelWidth();
    info.monitorNote = Widen(note);
    info.fontFamily = Widen(FontFamily(host));

    FullScreenWindow::Handlers handlers;
    handlers.paint = [&](DrawingSurface& surface, double textScale) {
        const BoxPacket& target = controller.TargetRecord();
        info.hLimit = target[Record::kHLimit];
        info.vLimit = target[Record::kVLimit];
        info.hBezel = target[Record::kHBezel];
        info.vBezel = target[Record::kVBezel];
        info.offered = controller.Offered();
        info.failed = !controller.Status().failure.empty();
        info.status = StatusText(controller);
        info.textScale = textScale;
        DrawAlignPattern(surface, info);
    };
    handlers.key = [&](WParam key, bool shift) {
        bool known = false;
        const AlignKey k = KeyOf(key, known);
        if (known)
            controller.OnKey(k, shift);
    };
    handlers.close = [&] { controller.OnKey(AlignKey::Undo, false); };
    handlers.quit = [&](int status) { controller.Quit(status); };
    window = std::make_unique<FullScreenWindow>(host, monitor, handlers);

    const HostWindowId windowId = window->Id();
    if (p.watchQuitSignals)
        p.watchQuitSignals([&host, windowId](int status) {
            host.PostWindowMessage(windowId, FullScreenWindow::kQuitMessage, WParam(status), 0);
        });
    // Without its display the run cannot go on: the box is put back here,
    // on this thread, once the worker has ended.
    if (p.watchDisplayLost)
        p.watchDisplayLost([&] {
            worker.reset();
            controller.PutBackNow(AlignExit::kFailure);
            p.err << controller.ExitMessage();
        });
    worker->SetIdle(std::chrono::milliseconds(kProbeIntervalMs),
                    [&host, &controller] { host.PostToUiThread([&controller] { controller.Probe(); }); });
    if (options.gapMm && options.panelWidthMm)
        controller.StartWithHBezel(
            BezelForGap(*options.gapMm, *options.panelWidthMm, wall.PanelWidth(), record[Record::kHLimit]));
    if (!controller.Finished())
        host.RunModalLoop();
    if (p.watchDisplayLost)
        p.watchDisplayLost(nullptr);
    // The worker ends while the controller it worked for still exists; a
    // second Esc has told it to stop waiting.
    worker.reset();
    window.reset();
    p.err << controller.ExitMessage();
    return controller.ExitStatus();
}
