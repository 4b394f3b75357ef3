// overlay_CallDeclared(index, argc, argv): see overlay/declared_call.h.
#include "runtime/asm_symbols.h"

        .text
        .globl  CSYM(overlay_CallDeclared)
        .def    CSYM(overlay_CallDeclared); .scl 2; .type 32; .endef
        .p2align 4

#if defined(__x86_64__)
// Win64: the first four arguments go in RCX, RDX, R8 and R9, the rest on the stack above
// 32 bytes of home space, and the caller takes them away again, so a callee cannot leave
// the stack unbalanced the way a stdcall one can on i686. The depth is still noted in
// RBX (kept by every Win64 function) and compared after the call, so a callee that does
// move RSP is reported the same way. Each 32-bit word is sign-extended: a handle word
// such as HWND_TOPMOST (-1) must stay -1 as a 64-bit value.
CSYM(overlay_CallDeclared):
        .seh_proc CSYM(overlay_CallDeclared)
        pushq   %rbp
        .seh_pushreg %rbp
        pushq   %rbx
        .seh_pushreg %rbx
        pushq   %rsi
        .seh_pushreg %rsi
        pushq   %rdi
        .seh_pushreg %rdi
        subq    $8, %rsp                // 16-byte alignment
        .seh_stackalloc 8
        movq    %rsp, %rbp
        .seh_setframe %rbp, 0
        .seh_endprologue
        movl    %ecx, %esi              // entry index
        movl    %edx, %edi              // argc
        movq    %r8, %rbx               // argv
        movl    %edi, %eax              // room: home space, or every argument if more
        cmpl    $4, %eax
        jae     1f
        movl    $4, %eax
1:      leaq    15(,%rax,8), %rax
        andq    $-16, %rax
        subq    %rax, %rsp
        movl    $4, %ecx                // arguments 5 and on go on the stack
2:      cmpl    %edi, %ecx
        jae     3f
        movslq  (%rbx,%rcx,4), %rax
        movq    %rax, (%rsp,%rcx,8)
        incl    %ecx
        jmp     2b
3:      xorl    %ecx, %ecx              // the first four go in registers
        xorl    %edx, %edx
        xorl    %r8d, %r8d
        xorl    %r9d, %r9d
        cmpl    $1, %edi
        jb      4f
        movslq  0(%rbx), %rcx
        cmpl    $2, %edi
        jb      4f
        movslq  4(%rbx), %rdx
        cmpl    $3, %edi
        jb      4f
        movslq  8(%rbx), %r8
        cmpl    $4, %edi
        jb      4f
        movslq  12(%rbx), %r9
4:      movq    %rsp, %rbx              // the depth the call must give back
        movl    %esi, %eax              // entry index, as the service expects it
        callq   *CSYM(kServiceTable)+8(%rip)   // slot 1: bind and jump to the function
        cmpq    %rbx, %rsp
        jne     5f
        leaq    8(%rbp), %rsp
        popq    %rdi
        popq    %rsi
        popq    %rbx
        popq    %rbp
        retq
5:      movq    %rbx, %rsp              // put the stack back before reporting
        movl    $6, %ecx                // "stack error after calling a DLL command"
        callq   *CSYM(kServiceTable)(%rip)     // slot 0: reports the error, never returns
        ud2
        .seh_endproc

#else
// The stack depth is noted in EBX, which every Win32 function keeps, before the first
// argument is pushed; after the call ESP must be back at that depth exactly. A cdecl
// function leaves its arguments behind, a stdcall one declared with too few or too
// many takes the wrong number away: either way the depth differs.
CSYM(overlay_CallDeclared):
        pushl   %ebp
        movl    %esp, %ebp
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        movl    12(%ebp), %ecx          // argc
        movl    16(%ebp), %edx          // argv
        movl    %esp, %ebx              // the depth before the first argument
1:      testl   %ecx, %ecx
        jz      2f
        decl    %ecx
        pushl   (%edx,%ecx,4)           // the last argument first
        jmp     1b
2:      movl    8(%ebp), %eax           // entry index, as the service expects it
        call    *CSYM(kServiceTable)+4  // slot 1: bind and jump to the function
        cmpl    %ebx, %esp
        jne     3f
        popl    %edi
        popl    %esi
        popl    %ebx
        popl    %ebp
        ret
3:      movl    %ebx, %esp              // put the stack back before reporting
        pushl   $6                      // "stack error after calling a DLL command"
        call    *CSYM(kServiceTable)    // slot 0: reports the error, never returns
        ud2
#endif
