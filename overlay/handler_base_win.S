// The handler base: event-handler offsets of the window-template archive count from
// this label. The start window binds its created event to offset 0x2F, so a jump to
// the created handler stands exactly there; the bytes before it are int3, which stop
// any call that lands on a wrong offset.
        .text
        .p2align 4
        .globl  _overlay_HandlerBase
_overlay_HandlerBase:
        .fill   0x2F, 1, 0xCC
        .globl  _overlay_CreatedHandlerEntry
_overlay_CreatedHandlerEntry:
        jmp     _overlay_OnStartWindowCreated
        int3
