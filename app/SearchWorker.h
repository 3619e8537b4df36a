#pragma once
// The one background thread of the program: it runs one search at a time for the table and hands
// the outcome back to the window system's thread as a posted call. A new search stops the one
// running, whose outcome is then never delivered. The thread is made by the first search and
// sleeps on a condition while there is nothing to do, so a program that never asks for one has
// no thread, and one whose search has ended is not woken.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class CSearchWorker {
public:
    // A job runs on the worker thread. It should give up when 'stop' says so, and returns what
    // runs on the window system's thread afterwards (or nothing).
    using Stop = std::function<bool()>;
    using Finish = std::function<void()>;
    using Job = std::function<Finish(const Stop& stop)>;

    CSearchWorker();
    ~CSearchWorker();  // stops the search and waits for the thread
    CSearchWorker(const CSearchWorker&) = delete;
    CSearchWorker& operator=(const CSearchWorker&) = delete;

    // Stops any search still running and starts this one; its ticket.
    std::uint64_t Start(Job job);
    // Stops the search that runs or waits; its outcome is never delivered.
    void Cancel();
    // The ticket of the search whose outcome is still to come; 0 when none is.
    std::uint64_t Pending() const;
    // Stops the search and ends the thread (the program's end); a later Start makes a new one.
    void Shutdown();

private:
    // What the posted calls share with the worker: they may run after the worker is gone.
    struct Shared {
        std::atomic<std::uint64_t> current{0};  // the one ticket whose outcome is still wanted
    };
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<std::pair<std::uint64_t, Job>> m_job;
    std::uint64_t m_lastTicket = 0;
    bool m_quit = false;
    std::thread m_thread;

    void Loop();
};
