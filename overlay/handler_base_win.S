// The handler base: event-handler offsets of the window-template archive count from
// this label. The start window binds its created event to offset 0x2F, so a jump to
// the created handler stands exactly there; the bytes before it are int3, which stop
// any call that lands on a wrong offset.
#include "runtime/asm_symbols.h"

        .text
        .p2align 4
        .globl  CSYM(overlay_HandlerBase)
CSYM(overlay_HandlerBase):
        .fill   0x2F, 1, 0xCC
        .globl  CSYM(overlay_CreatedHandlerEntry)
CSYM(overlay_CreatedHandlerEntry):
        jmp     CSYM(overlay_OnStartWindowCreated)
        int3
