// How long a program leaves its user waiting: sends _NET_WM_PING to one of its windows every 20 ms and
// times each reply. Only the program's user-interface thread answers a ping (neither the X server nor
// the window manager can answer for it), so a reply that comes late is a stall the user felt.
// Usage: bench_stall_probe <window id> <seconds>
// Prints "pings", "unanswered", "worst_stall_ms", "p99_ms" and "median_ms". A ping still unanswered at
// the end counts with the time it has waited.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <poll.h>
#include <vector>
#include <X11/Xlib.h>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_stall_probe <window id> <seconds>\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    const Window window = std::strtoul(argv[1], nullptr, 0);
    const auto duration = std::chrono::duration<double>(std::atof(argv[2]));
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    // Replies go to the root window for the clients that select its structure events (Qt sends them
    // there with StructureNotify, others with SubstructureNotify).
    XSelectInput(display, DefaultRootWindow(display), StructureNotifyMask | SubstructureNotifyMask);

    // Our pings carry numbers that the window manager's own pings (X timestamps) do not reach.
    constexpr long FirstPing = 0x40000000;
    constexpr auto Interval = std::chrono::milliseconds(20);
    std::map<long, Clock::time_point> waiting;
    std::vector<double> latencies;
    long nextPing = FirstPing;
    const Clock::time_point start = Clock::now();
    const Clock::time_point end = start + std::chrono::duration_cast<Clock::duration>(duration);
    Clock::time_point nextSend = start;
    while (Clock::now() < end) {
        if (Clock::now() >= nextSend) {
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = window;
            event.xclient.message_type = protocols;
            event.xclient.format = 32;
            event.xclient.data.l[0] = static_cast<long>(ping);
            event.xclient.data.l[1] = nextPing;
            event.xclient.data.l[2] = static_cast<long>(window);
            XSendEvent(display, window, False, NoEventMask, &event);
            XFlush(display);
            waiting[nextPing++] = Clock::now();
            nextSend += Interval;
        }
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        const auto untilNext = std::chrono::duration_cast<std::chrono::milliseconds>(nextSend - Clock::now());
        poll(&connection, 1, static_cast<int>(std::max<long long>(0, untilNext.count())));
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != ClientMessage || event.xclient.message_type != protocols ||
                static_cast<Atom>(event.xclient.data.l[0]) != ping) {
                continue;
            }
            const auto sent = waiting.find(event.xclient.data.l[1]);
            if (sent != waiting.end()) {
                latencies.push_back(millisecondsBetween(sent->second, Clock::now()));
                waiting.erase(sent);
            }
        }
    }
    const Clock::time_point stop = Clock::now();
    for (const auto& [number, sent] : waiting) {
        latencies.push_back(millisecondsBetween(sent, stop));
    }
    std::sort(latencies.begin(), latencies.end());
    const auto at = [&latencies](double fraction) {
        return latencies.empty() ? 0.0
                                 : latencies[static_cast<std::size_t>(fraction * (latencies.size() - 1))];
    };
    std::printf("pings %zu\n", latencies.size());
    std::printf("unanswered %zu\n", waiting.size());
    std::printf("worst_stall_ms %.1f\n", latencies.empty() ? 0.0 : latencies.back());
    std::printf("p99_ms %.1f\n", at(0.99));
    std::printf("median_ms %.1f\n", at(0.5));
    XCloseDisplay(display);
    return 0;
}
