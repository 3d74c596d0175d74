#pragma once

#include <cstddef>

// True when the bytes are a structurally complete PNG: the signature, a sane header chunk, at
// least one image data chunk and the end chunk, every chunk within the bytes and matching its
// checksum. Damaged bytes must never reach the PNG decoder of Debian's JUCE, whose error
// handler jumps into a stack frame that has already returned and crashes the host.
bool isIntactPng(const void* data, size_t size);
