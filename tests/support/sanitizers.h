#pragma once

// QUILLORY_TEST_SANITIZED in a build under AddressSanitizer or ThreadSanitizer, which reserve far
// more address space than a capped child has.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QUILLORY_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QUILLORY_TEST_SANITIZED 1
#endif
#endif
