// Service for declared functions (slot 1 of the service table).
//
// The caller has pushed the function's arguments, the last first, put the entry's
// index in EAX and called here, so the stack holds the caller's return address on top
// of the arguments. Bind the entry (once), then jump to the function: it finds the
// arguments and the return address exactly as the caller left them and returns
// straight to the caller, which checks the stack depth itself.
        .text
        .globl  _rt_CallDeclaredService
        .def    _rt_CallDeclaredService; .scl 2; .type 32; .endef
        .p2align 4
_rt_CallDeclaredService:
        pushl   %ecx                    // keep the caller's scratch registers as they were
        pushl   %edx
        pushl   %eax                    // index
        call    _rt_BindDeclaredFunction   // returns the address or raises an error
        addl    $4, %esp
        popl    %edx
        popl    %ecx
        jmp     *%eax
