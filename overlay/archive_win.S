// The program data block's header, and the window-template archive right behind it.
// Both lie here so that the assembler works out the archive's length from the embedded
// file itself: the header is then constant data like the rest of the block, with no
// code run at start-up to fill it in. The fields, 13 words, in the order of
// rt::DataBlockHeader (runtime/data_block.h).
        .section .rdata,"dr"
        .p2align 2
        .globl  _kProgramDataBlock
_kProgramDataBlock:
        .long   3                               // run mode
        .long   0                               // reserved
        .long   105832                          // unit serial base
        .long   _overlay_HandlerBase            // handler base
        .long   _kConstantBlock                 // constant block
        .long   77                              // constant block length
        .long   _overlay_WindowArchive          // window-template archive
        .long   archive_end - _overlay_WindowArchive  // archive length
        .long   2                               // support-library count
        .long   _overlay_SupportLibraries       // support-library list
        .long   2                               // declared-function count
        .long   _overlay_DeclaredLibraryFiles   // library file table
        .long   _overlay_DeclaredFunctionNames  // function name table

        .p2align 2
        .globl  _overlay_WindowArchiveLength
_overlay_WindowArchiveLength:
        .long   archive_end - _overlay_WindowArchive

        .p2align 2
        .globl  _overlay_WindowArchive
_overlay_WindowArchive:
        .incbin "start_window.form"
archive_end:
