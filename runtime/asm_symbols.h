// Included by the *_win.S files: what differs between the i686 and the x86-64 build in
// how assembly names a C symbol and lays down an address. Preprocessor only.
#pragma once

#if defined(__x86_64__)
// Win64 C names carry no underscore; addresses are 8 bytes, aligned like the C
// compiler aligns a pointer member, so the assembled records match the C structs.
#define CSYM(name) name
#define ADDRESS_ALIGN 3
#define ADDRESS(value) .p2align ADDRESS_ALIGN; .quad value
#else
// Win32 C names carry a leading underscore; addresses are 4-byte words.
#define CSYM(name) _##name
#define ADDRESS_ALIGN 2
#define ADDRESS(value) .p2align ADDRESS_ALIGN; .long value
#endif
