#pragma once

#include <atomic>

// A float that one thread writes and another reads without a lock. Each access is whole; no
// ordering with other fields is implied, which is all a parameter value needs.
class RelaxedAtomicFloat
{
public:
    constexpr RelaxedAtomicFloat(float initial) noexcept : value(initial) {}

    RelaxedAtomicFloat& operator=(float newValue) noexcept
    {
        value.store(newValue, std::memory_order_relaxed);
        return *this;
    }

    operator float() const noexcept { return value.load(std::memory_order_relaxed); }

private:
    std::atomic<float> value;
};
