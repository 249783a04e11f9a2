// Whether the bench is built with AddressSanitizer.

#pragma once

// BENCH_SANITIZED is 1 in a build with AddressSanitizer (the test build), which replaces the
// allocator and cannot run under valgrind.
#if defined(__SANITIZE_ADDRESS__)
#define BENCH_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BENCH_SANITIZED 1
#endif
#endif
#ifndef BENCH_SANITIZED
#define BENCH_SANITIZED 0
#endif
