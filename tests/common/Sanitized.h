#pragma once

// Whether the program runs under AddressSanitizer, whose allocator stands in for the C library's:
// tests of what the C library's heaps hold or give back do not apply there.
#if defined(__SANITIZE_ADDRESS__)
#define BRIVONE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRIVONE_ASAN 1
#endif
#endif
#ifndef BRIVONE_ASAN
#define BRIVONE_ASAN 0
#endif
