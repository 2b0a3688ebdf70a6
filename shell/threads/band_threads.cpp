// The band runner on std::thread: helpers wait for work by spinning a little (the next frame's
// bands are usually due within microseconds), then sleep on a condition variable.
#include "shell/threads/band_threads.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "shell/bands.h"

namespace {

// How long a helper spins for more work before it sleeps: longer than the gap between two landscape
// frames of a headless run, short beside a displayed frame.
constexpr std::chrono::microseconds SpinTime{1000};

inline void relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__) || defined(__arm__)
    __asm__ __volatile__("yield");
#endif
}

struct Pool {
    std::mutex mutex;
    std::condition_variable wake;
    std::atomic<uint32_t> generation{0};  // one more for every piece of work, and for the stop
    std::atomic<int32_t> sleepers{0};     // helpers waiting on `wake`
    std::atomic<int32_t> pending{0};      // helpers still at the current work
    bool stopping = false;                // read by helpers after a generation change
    // The current work: written before `generation` moves on, read after it did.
    BandJob job = nullptr;
    void* context = nullptr;
    int32_t threads = 1;
    std::thread helpers[MaximumBands - 1];

    ~Pool() { stop(); }

    // Publishes the state above to every helper, waking those that sleep.
    void advance() {
        generation.fetch_add(1);
        if (sleepers.load() != 0) {
            std::lock_guard<std::mutex> lock(mutex);
            wake.notify_all();
        }
    }

    void stop() {
        if (threads == 1) return;
        stopping = true;
        advance();
        for (int32_t i = 0; i < threads - 1; ++i) helpers[i].join();
        stopping = false;
        threads = 1;
    }

    // Waits until the generation differs from `seen` and returns the new one.
    uint32_t await(uint32_t seen) {
        const auto until = std::chrono::steady_clock::now() + SpinTime;
        for (uint32_t spins = 0;; ++spins) {
            const uint32_t now = generation.load(std::memory_order_acquire);
            if (now != seen) return now;
            if ((spins & 255u) == 255u && std::chrono::steady_clock::now() > until) break;
            relax();
        }
        std::unique_lock<std::mutex> lock(mutex);
        sleepers.fetch_add(1);
        wake.wait(lock, [&] { return generation.load() != seen; });
        sleepers.fetch_sub(1);
        return generation.load(std::memory_order_acquire);
    }

    // `seen`: the generation when the helper was made; work comes with the next.
    void helperLoop(int32_t band, uint32_t seen) {
        for (;;) {
            seen = await(seen);
            if (stopping) return;
            job(context, band, threads);
            pending.fetch_sub(1, std::memory_order_acq_rel);
        }
    }
};

Pool& pool() {
    static Pool p;
    return p;
}

void runOnPool(BandJob job, void* context) {
    Pool& p = pool();
    p.job = job;
    p.context = context;
    p.pending.store(p.threads - 1, std::memory_order_relaxed);
    p.advance();
    job(context, 0, p.threads);
    for (uint32_t spins = 0; p.pending.load(std::memory_order_acquire) != 0; ++spins) {
        // The helpers are drawing: yield only when one seems held up, as a yield can cost a time slice.
        if ((spins & 16383u) == 16383u)
            std::this_thread::yield();
        else
            relax();
    }
}

}  // namespace

void useBandThreads(int32_t threads) {
    Pool& p = pool();
    p.stop();
    bandRunner = {1, runAlone};
    if (threads < 1) threads = 1;
    if (threads > MaximumBands) threads = MaximumBands;
    if (threads == 1) return;
    p.threads = threads;
    const uint32_t now = p.generation.load();
    for (int32_t i = 0; i < threads - 1; ++i)
        p.helpers[i] = std::thread([&p, i, now] { p.helperLoop(i + 1, now); });
    bandRunner = {threads, runOnPool};
}

int32_t processorCount() {
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : int32_t(n > unsigned(MaximumBands) ? MaximumBands : n);
}
