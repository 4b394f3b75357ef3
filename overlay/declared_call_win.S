// overlay_CallDeclared(index, argc, argv): see overlay/declared_call.h.
//
// The stack depth is noted in EBX, which every Win32 function keeps, before the first
// argument is pushed; after the call ESP must be back at that depth exactly. A cdecl
// function leaves its arguments behind, a stdcall one declared with too few or too
// many takes the wrong number away: either way the depth differs.
        .text
        .globl  _overlay_CallDeclared
        .def    _overlay_CallDeclared; .scl 2; .type 32; .endef
        .p2align 4
_overlay_CallDeclared:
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
        call    *_kServiceTable+4       // slot 1: bind and jump to the function
        cmpl    %ebx, %esp
        jne     3f
        popl    %edi
        popl    %esi
        popl    %ebx
        popl    %ebp
        ret
3:      movl    %ebx, %esp              // put the stack back before reporting
        pushl   $6                      // "stack error after calling a DLL command"
        call    *_kServiceTable         // slot 0: reports the error, never returns
        ud2
