// Exits 0 when this machine runs 32-bit x86 user code natively, 1 when it does not.
// A child process far-returns into the 32-bit user code segment and asks the kernel to
// exit with 42 through the 32-bit system-call gate. Nothing of it goes through execve,
// so an emulator registered with binfmt_misc cannot answer in the processor's place.
#include <stdint.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(void) {
  pid_t child = fork();
  if (child < 0) return 2;
  if (child == 0) {
    const struct rlimit noCore = {0, 0};  // the expected fault leaves no core file
    setrlimit(RLIMIT_CORE, &noCore);
    // mov eax, 1 (exit); mov ebx, 42; int 0x80
    static const uint8_t code[] = {0xB8, 1, 0, 0, 0, 0xBB, 42, 0, 0, 0, 0xCD, 0x80};
    uint8_t* page = mmap(NULL, 4096, PROT_READ | PROT_WRITE | PROT_EXEC,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
    if (page == MAP_FAILED) _exit(3);
    memcpy(page, code, sizeof code);
    // 0x23: the kernel's 32-bit user code segment.
    __asm__ volatile("pushq $0x23\n\tpushq %0\n\tlretq" : : "r"((uint64_t)(uintptr_t)page) : "memory");
    _exit(4);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return 2;
  return WIFEXITED(status) && WEXITSTATUS(status) == 42 ? 0 : 1;
}
