// The program data block's header, and the window-template archive right behind it.
// Both lie here so that the assembler works out the archive's length from the embedded
// file itself: the header is then constant data like the rest of the block, with no
// code run at start-up to fill it in. The fields, 13 words on i686, in the order of
// rt::DataBlockHeader (runtime/data_block.h); ADDRESS pads the 64-bit build's pointer
// fields as the C struct does.
#include "runtime/asm_symbols.h"

        .section .rdata,"dr"
        .p2align ADDRESS_ALIGN
        .globl  CSYM(kProgramDataBlock)
CSYM(kProgramDataBlock):
        .long   3                               // run mode
        .long   0                               // reserved
        .long   105832                          // unit serial base
        ADDRESS(CSYM(overlay_HandlerBase))      // handler base
        ADDRESS(CSYM(kConstantBlock))           // constant block
        .long   77                              // constant block length
        ADDRESS(CSYM(overlay_WindowArchive))    // window-template archive
        .long   archive_end - CSYM(overlay_WindowArchive)  // archive length
        .long   2                               // support-library count
        ADDRESS(CSYM(overlay_SupportLibraries)) // support-library list
        .long   2                               // declared-function count
        ADDRESS(CSYM(overlay_DeclaredLibraryFiles))   // library file table
        ADDRESS(CSYM(overlay_DeclaredFunctionNames))  // function name table

        .p2align 2
        .globl  CSYM(overlay_WindowArchiveLength)
CSYM(overlay_WindowArchiveLength):
        .long   archive_end - CSYM(overlay_WindowArchive)

        .p2align 2
        .globl  CSYM(overlay_WindowArchive)
CSYM(overlay_WindowArchive):
        .incbin "start_window.form"
archive_end:
