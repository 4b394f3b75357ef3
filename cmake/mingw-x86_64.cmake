# Cross build for 64-bit Windows with the posix-thread mingw-w64 compilers. It runs the
# tests and the program on machines that cannot execute 32-bit x86 code, where only
# 64-bit Wine starts; the shipped program is the i686 build.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_ASM_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# /usr/bin/wine picks the 32-bit loader; the 64-bit one is called by its own path.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)
# Static run time, as in the i686 build. Addresses travel in 32-bit words (typed
# arguments, property values), so the image, its heap and its stacks must lie below
# 4 GB: a fixed base and no high-entropy addresses.
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-static -static-libgcc -static-libstdc++ -Wl,--image-base,0x400000 -Wl,--disable-dynamicbase -Wl,--disable-high-entropy-va")
