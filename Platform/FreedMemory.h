#pragma once

namespace paneo::platform {

// Hands the pages that the heap holds free back to the system, in every
// thread's arena; the allocator keeps them otherwise. Nothing without glibc.
void returnFreedMemory();

} // namespace paneo::platform
