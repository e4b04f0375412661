// A fixed ring between one writing thread and one reading thread, neither of which ever waits for
// the other or allocates: the audio thread's way in and out.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <utility>

namespace platform::audio {

template <typename T, std::size_t N> class Ring
{
public:
    // The writer's; false, leaving `item` as it was, when the ring is full.
    bool push(T &&item)
    {
        const std::size_t tail = m_tail.load(std::memory_order_relaxed);
        if (tail - m_head.load(std::memory_order_acquire) == N)
            return false;
        // The slot was moved from when it was read: nothing it held is released here.
        m_slots[tail % N] = std::move(item);
        m_tail.store(tail + 1, std::memory_order_release);
        return true;
    }

    // The reader's; `item` must hold nothing that needs releasing, as it is overwritten.
    bool pop(T &item)
    {
        const std::size_t head = m_head.load(std::memory_order_relaxed);
        if (head == m_tail.load(std::memory_order_acquire))
            return false;
        item = std::move(m_slots[head % N]);
        m_head.store(head + 1, std::memory_order_release);
        return true;
    }

    // The writer's: how many more items push() takes now. The reader only ever makes more room.
    std::size_t room() const
    {
        return N
            - (m_tail.load(std::memory_order_relaxed) - m_head.load(std::memory_order_acquire));
    }
    bool full() const { return room() == 0; }

private:
    std::array<T, N> m_slots {};
    alignas(64) std::atomic<std::size_t> m_head { 0 };
    alignas(64) std::atomic<std::size_t> m_tail { 0 };
};

} // namespace platform::audio
