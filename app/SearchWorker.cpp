/*
 * Runs jobs one after another on its own thread and posts their outcomes to the window system's
 * thread. Start files a job under a fresh ticket and wakes Loop, which runs it without holding the
 * mutex. The ticket in m_shared decides throughout whether an outcome still counts, so Start,
 * Cancel and Shutdown stop a search by changing it.
 */
#include "app/SearchWorker.h"

#include "platform/App.h"

CSearchWorker::CSearchWorker() = default;

CSearchWorker::~CSearchWorker() { Shutdown(); }

std::uint64_t CSearchWorker::Start(Job job)
{
    std::uint64_t ticket = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ticket = ++m_lastTicket;
        // From here the running search's stop test says true, and its outcome is dropped.
        m_shared->current = ticket;
        m_job.emplace(ticket, std::move(job));
        if (!m_thread.joinable()) m_thread = std::thread([this] { Loop(); });
    }
    m_wake.notify_one();
    return ticket;
}

void CSearchWorker::Cancel()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_shared->current = 0;
    m_job.reset();
}

std::uint64_t CSearchWorker::Pending() const { return m_shared->current.load(); }

void CSearchWorker::Shutdown()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
        m_shared->current = 0;
        m_job.reset();
    }
    m_wake.notify_one();
    // Joined with the mutex free, because Loop must lock it to see m_quit.
    if (m_thread.joinable()) m_thread.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    // Left true, it would make the thread of a later Start return at once.
    m_quit = false;
}

void CSearchWorker::Loop()
{
    for (;;) {
        std::pair<std::uint64_t, Job> job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_quit || m_job.has_value(); });
            if (m_quit) return;
            job = std::move(*m_job);
            m_job.reset();
        }
        const std::uint64_t ticket = job.first;
        std::shared_ptr<Shared> shared = m_shared;
        const Stop stop = [shared, ticket] { return shared->current.load() != ticket; };
        Finish finish = job.second(stop);
        if (!finish || stop()) continue;
        // Checked again where it runs: a search started in between makes this outcome stale.
        AfxPostCall([shared, ticket, finish = std::move(finish)] {
            if (shared->current.load() != ticket) return;
            // Cleared before finish runs, so a search that finish itself starts keeps its ticket.
            shared->current = 0;
            finish();
        });
    }
}
