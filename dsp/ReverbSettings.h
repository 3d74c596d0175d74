#pragma once

// The six settings every room reverb takes. A room stores `size` transformed (see its
// setSettings), so a record read back from a room differs from the one that was passed in.
struct ReverbSettings
{
    float cutoff = 20000.0f;    // feedback low-pass cutoff in Hz
    float feedbackGain = 0.35f; // gain of the network's output before it re-enters
    float reserved = 0.75f;     // kept with the others; no room reads it
    float modDepth = 0.0f;      // modulated delays move by 24 x modDepth x LFO samples
    float modRate = 0.35f;      // rate of the per-channel LFOs in Hz
    float size = 1.0f;          // scale of every delay time

    // Field by field; a NaN field never compares equal, so it always counts as a change.
    bool operator==(const ReverbSettings& other) const noexcept
    {
        return cutoff == other.cutoff && feedbackGain == other.feedbackGain &&
               reserved == other.reserved && modDepth == other.modDepth &&
               modRate == other.modRate && size == other.size;
    }

    bool operator!=(const ReverbSettings& other) const noexcept { return !(*this == other); }
};
