#pragma once
// A broken invariant must stop the fuzzer on the input that broke it, with
// or without assertions compiled in.
inline void Verifier(bool condition) {
    if (!condition) __builtin_trap();
}
