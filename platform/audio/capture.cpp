/*
 * Records what the device played, for tests. Each Capture registers its buffer in a free slot of
 * the one Recorders tap, which is installed on the first capture. On the audio thread, played()
 * copies each block into every registered buffer, noting the block's first frame and the time it
 * was played, then publishes the counts. samples(), timeOfFrame() and firstAudible() read only
 * what was published. The destructor leaves its slot and waits until the audio thread is done with
 * it.
 */
#include "platform/audio/engine.h"
#include "platform/audio/testing.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <thread>
#include <utility>

namespace platform::audio::testing {

struct Capture::Data
{
    struct Block
    {
        std::size_t start;
        Clock::time_point time;
    };
    // Once this many frames are recorded, later blocks are dropped.
    static constexpr std::size_t kFrames = std::size_t(kSeconds) * kRate;
    // Blocks are as long as the device's; the sum of shorter ones also fits.
    static constexpr std::size_t kBlocks = kFrames / 64;

    std::unique_ptr<float[]> samples { new float[kFrames * kChannels] };
    std::unique_ptr<Block[]> blocks { new Block[kBlocks] };
    // Published by the audio thread once written.
    std::atomic<std::size_t> frames { 0 };
    std::atomic<std::size_t> blockCount { 0 };
};

namespace {

// The captures recording, each in a slot the audio thread marks while it writes there: a capture
// that ends waits until its slot is no longer marked, and the audio thread never frees it.
class Recorders final : public detail::OutputTap
{
public:
    static constexpr std::size_t kSlots = 16;

    // Claims the first empty slot; with all sixteen taken, the capture is not registered and
    // records nothing.
    void add(Capture::Data *data)
    {
        for (Slot &slot : m_slots) {
            Capture::Data *expected = nullptr;
            if (slot.data.compare_exchange_strong(expected, data))
                return;
        }
    }

    void remove(Capture::Data *data)
    {
        for (Slot &slot : m_slots) {
            Capture::Data *mine = data;
            if (slot.data.compare_exchange_strong(mine, nullptr)) {
                // played() marks `writing` before it loads the slot's pointer, so once the slot is
                // cleared and unmarked, the audio thread cannot still hold `data`.
                while (slot.writing.load())
                    std::this_thread::yield();
                return;
            }
        }
    }

    void played(const float *out, std::size_t frames) override
    {
        bool timed = false;
        Capture::Clock::time_point now;
        for (Slot &slot : m_slots) {
            slot.writing.store(true);
            if (Capture::Data *c = slot.data.load()) {
                const std::size_t at = c->frames.load(std::memory_order_relaxed);
                const std::size_t blocks = c->blockCount.load(std::memory_order_relaxed);
                // Clamped to the room left: with 100 frames left and a 256-frame block, only the
                // first 100 frames are kept; a full buffer gives 0 and records no block.
                const std::size_t n = std::min(frames, Capture::Data::kFrames - at);
                if (n > 0 && blocks < Capture::Data::kBlocks) {
                    // The clock is read at most once per block and shared by every capture that
                    // records it.
                    if (!std::exchange(timed, true))
                        now = Capture::Clock::now();
                    c->blocks[blocks] = { at, now };
                    std::copy(out, out + n * kChannels, c->samples.get() + at * kChannels);
                    // Both are stored with release after the samples and block are written, so a
                    // reader that loads them with acquire sees that data.
                    c->blockCount.store(blocks + 1, std::memory_order_release);
                    c->frames.store(at + n, std::memory_order_release);
                }
            }
            slot.writing.store(false);
        }
    }

private:
    struct Slot
    {
        std::atomic<Capture::Data *> data { nullptr };
        std::atomic<bool> writing { false };
    };
    std::array<Slot, kSlots> m_slots;
};

// Tapped in from the first capture on; never destroyed, as the audio thread may outlive statics.
Recorders &recorders()
{
    // The tap is installed once and never removed or freed.
    static Recorders *r = [] {
        auto *made = new Recorders;
        detail::setOutputTap(made);
        return made;
    }();
    return *r;
}

} // namespace

Capture::Capture()
    : m_data(std::make_shared<Data>())
{
    recorders().add(m_data.get());
}

// After this returns the audio thread no longer touches the buffer, so m_data can be freed as the
// members are destroyed.
Capture::~Capture() { recorders().remove(m_data.get()); }

std::vector<float> Capture::samples() const
{
    const std::size_t frames = m_data->frames.load(std::memory_order_acquire);
    // Only published frames are copied; the audio thread may be appending beyond them.
    return std::vector<float>(m_data->samples.get(), m_data->samples.get() + frames * kChannels);
}

// Block starts only grow, so upper_bound finds the last block starting at or before `frame`, and
// the frame's distance into that block is added at kRate frames a second. Blocks at 0 and 512 give
// frame 600 as the second block's time plus 88 frames. Returns a default time point while nothing
// is recorded.
Capture::Clock::time_point Capture::timeOfFrame(std::size_t frame) const
{
    const std::size_t count = m_data->blockCount.load(std::memory_order_acquire);
    if (count == 0)
        return {};
    const Data::Block *first = m_data->blocks.get();
    const auto *it = std::upper_bound(first, first + count, frame,
        [](std::size_t f, const Data::Block &block) { return f < block.start; });
    const Data::Block &block = it == first ? *first : *(it - 1);
    const auto offset
        = std::chrono::nanoseconds((long long)(frame - block.start) * 1000000000LL / kRate);
    return block.time + offset;
}

// Returns the first frame from `from` on where either of its two samples exceeds `threshold` in
// magnitude, or npos.
std::size_t Capture::firstAudible(float threshold, std::size_t from) const
{
    const std::size_t frames = m_data->frames.load(std::memory_order_acquire);
    const float *s = m_data->samples.get();
    for (std::size_t f = from; f < frames; ++f)
        if (std::abs(s[f * 2]) > threshold || std::abs(s[f * 2 + 1]) > threshold)
            return f;
    return npos;
}

} // namespace platform::audio::testing
