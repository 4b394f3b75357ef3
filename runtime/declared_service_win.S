// Service for declared functions (slot 1 of the service table).
//
// The caller has set up the function's arguments, put the entry's index in EAX and
// called here, so the stack holds the caller's return address on top of the
// arguments. Bind the entry (once), then jump to the function: it finds the arguments
// and the return address exactly as the caller left them and returns straight to the
// caller, which checks the stack depth itself.
#include "runtime/asm_symbols.h"

        .text
        .globl  CSYM(rt_CallDeclaredService)
        .def    CSYM(rt_CallDeclaredService); .scl 2; .type 32; .endef
        .p2align 4

#if defined(__x86_64__)
// Win64: the arguments are in RCX, RDX, R8, R9 and on the stack above the home space;
// keep the four registers across the binding call, which needs home space and a
// 16-byte aligned stack of its own.
CSYM(rt_CallDeclaredService):
        .seh_proc CSYM(rt_CallDeclaredService)
        pushq   %rcx
        .seh_pushreg %rcx
        pushq   %rdx
        .seh_pushreg %rdx
        pushq   %r8
        .seh_pushreg %r8
        pushq   %r9
        .seh_pushreg %r9
        subq    $40, %rsp
        .seh_stackalloc 40
        .seh_endprologue
        movl    %eax, %ecx              // index
        callq   CSYM(rt_BindDeclaredFunction)   // returns the address or raises an error
        addq    $40, %rsp
        popq    %r9
        popq    %r8
        popq    %rdx
        popq    %rcx
        jmpq    *%rax
        .seh_endproc

#else
CSYM(rt_CallDeclaredService):
        pushl   %ecx                    // keep the caller's scratch registers as they were
        pushl   %edx
        pushl   %eax                    // index
        call    CSYM(rt_BindDeclaredFunction)   // returns the address or raises an error
        addl    $4, %esp
        popl    %edx
        popl    %ecx
        jmp     *%eax
#endif
