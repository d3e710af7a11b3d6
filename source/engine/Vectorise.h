#pragma once

// Hot loops are written once, as plain loops the compiler vectorises. On x86-64 Linux (where
// the loader can choose between versions of a function) OB_VECTOR_CLONES builds the function
// twice, for the baseline CPU and for x86-64-v3 (AVX2 with FMA), and the first call picks the
// one the CPU runs. Both versions round alike, as the engine is built without fused
// multiply-adds, except in the dynamics stage: there the wide version fuses and may differ in
// the last bits, within the stage's stated budget. Elsewhere
// (aarch64, whose baseline is already wide enough, macOS, Windows) it builds the baseline only,
// and so does clang, whose clones do not take function templates (the renderers are ones).

#if defined(__x86_64__) && defined(__ELF__) && !defined(__clang__) && defined(__GNUC__)
#define OB_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define OB_VECTOR_CLONES
#endif

// A helper a cloned function calls in its hot loop: inlined whatever its size, so each clone
// gets its own wide copy instead of one shared call into the baseline build.
#if defined(__GNUC__) || defined(__clang__)
#define OB_INLINE_INTO_CLONES inline __attribute__((always_inline))
#else
#define OB_INLINE_INTO_CLONES inline
#endif
