// MemoryReserve.h: what a failed allocation needs, set aside while memory
// is still there.
//
// The Windows module carries its own C++ runtime, and two of its parts
// allocate on their first use: the per-thread state of exceptions (an
// emulated thread-local) and the lock of the pool that holds exception
// objects when malloc fails (the threads library creates a lock at its
// first use). So a std::bad_alloc thrown when the address space is full
// needed memory that was not there: the runtime aborted, or its lock
// failed, threw and recursed until the stack overflowed. Hence:
// - each operation first touches its thread's exception state, while
//   memory is there;
// - a reserve block is kept, and the module's new-handler frees it just
//   before a failed allocation throws, so the exception object and what
//   unwinding needs come from malloc and the pool is never needed;
// - an operation that finds the reserve spent and cannot make it again
//   fails at once, before it allocates anything.
//
// In the Linux library the runtime is the host's shared one: its exception
// state is a real thread-local and the pool's lock needs no memory, so
// nothing is set aside there and the host's new-handler is left alone.
//
// Any number of threads may call PrepareForOutOfMemory at once.
#ifndef RECIPLINE_MODEL_MEMORYRESERVE_H
#define RECIPLINE_MODEL_MEMORYRESERVE_H

// False when the reserve is spent and cannot be made again: the operation
// is then to fail with E_OUTOFMEMORY before it starts. Never throws.
bool PrepareForOutOfMemory() noexcept;

#endif
