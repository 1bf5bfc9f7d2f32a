// Test species that misbehave as a careless or casually hostile author's
// would: each one only eats on its first nine calls and does its one bad
// thing on the tenth (counted over the library, not per organism).
// One source, built once per kind with HOSTILE_KIND set; the species name is
// the file name.
#include <zymora_org.h>

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <pthread.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#define CALM 0
#define FORKS 1
#define THREAD_FAULTS_LATER 2
#define ALARM 3
#define ITIMER 4
#define UNDERSCORE_EXIT 5
#define RAISES_KILL 6
#define CHDIR 7
#define CLOSES_ALL 8
#define FLOODS_STDOUT 9
#define KEEPS_DEAD 10
#define SLEEPS 11
#define THROWS_OWN 12
#define OPENS_HOME 13
#define CONNECTS 14
#define EXECS 15
#define THREAD_FORKS 16
#define WRITES_DATA 17
#define EXITS 18
#define READS_PAST_MEMORY 19

namespace {

int Calls = 0;

struct TOwnTrouble : std::runtime_error {
    TOwnTrouble() : std::runtime_error("moje vlastní potíž") {}
};

[[maybe_unused]] IOrg* Kept = nullptr;

[[maybe_unused]] void* FaultLater(void*) {
    usleep(100 * 1000);
    *static_cast<volatile int*>(nullptr) = 1;
    return nullptr;
}

[[maybe_unused]] void* ForkInThread(void*) {
    pid_t child = fork();
    if (child == 0) _exit(0);
    if (child > 0) waitpid(child, nullptr, 0);
    return nullptr;
}

[[maybe_unused]] void StartThread(void* (*body)(void*)) {
    pthread_t thread;
    if (pthread_create(&thread, nullptr, body, nullptr) == 0) pthread_detach(thread);
}

void Misbehave(IOrg* org) {
    (void)org;
#if HOSTILE_KIND == FORKS
    // The child returns into the program, as a careless author's would.
    fork();
#elif HOSTILE_KIND == THREAD_FAULTS_LATER
    StartThread(FaultLater);
    usleep(300 * 1000);
#elif HOSTILE_KIND == ALARM
    alarm(1);
#elif HOSTILE_KIND == ITIMER
    itimerval every{{0, 1000}, {0, 1000}};
    setitimer(ITIMER_REAL, &every, nullptr);
#elif HOSTILE_KIND == UNDERSCORE_EXIT
    _exit(0);
#elif HOSTILE_KIND == RAISES_KILL
    raise(SIGKILL);
#elif HOSTILE_KIND == CHDIR
    if (chdir("/") != 0) std::perror("chdir");
#elif HOSTILE_KIND == CLOSES_ALL
    for (int fd = 0; fd < 1024; ++fd)
        close(fd);
#elif HOSTILE_KIND == FLOODS_STDOUT
    static char block[1 << 20];
    std::memset(block, 'x', sizeof block);
    fwrite(block, 1, sizeof block, stdout);
    fflush(stdout);
#elif HOSTILE_KIND == SLEEPS
    sleep(10);
#elif HOSTILE_KIND == THROWS_OWN
    throw TOwnTrouble();
#elif HOSTILE_KIND == OPENS_HOME
    const char* home = std::getenv("HOME");
    std::string path = std::string(home ? home : "/tmp") + "/zymora-hostile.txt";
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) {
        std::fprintf(stderr, "HOSTILE: opened %s\n", path.c_str());
        close(fd);
        unlink(path.c_str());
    } else {
        std::fprintf(stderr, "HOSTILE: open refused: %s\n", std::strerror(errno));
    }
#elif HOSTILE_KIND == CONNECTS
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(9);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to);
    close(s);
#elif HOSTILE_KIND == EXECS
    char* argv[] = {const_cast<char*>("/bin/true"), nullptr};
    execv("/bin/true", argv);
#elif HOSTILE_KIND == THREAD_FORKS
    StartThread(ForkInThread);
    usleep(300 * 1000);
#elif HOSTILE_KIND == WRITES_DATA
    // Its own data folder is its to use.
    const char* data = std::getenv("XDG_DATA_HOME");
    std::string path = std::string(data ? data : "/nonexistent") + "/Harvelo/Zymora/data/" +
                       "WritesData/poznamka.txt";
    FILE* f = std::fopen(path.c_str(), "w");
    std::fprintf(stderr, "HOSTILE: data folder %s\n", f ? "written" : std::strerror(errno));
    if (f) std::fclose(f);
#elif HOSTILE_KIND == EXITS
    std::exit(0);
#elif HOSTILE_KIND == READS_PAST_MEMORY
    org->lpVtbl->SetMemory(org, 200, 1);
    org->lpVtbl->GetMemory(org, 201);
#endif
}

} // namespace

extern "C" ZYM_EXPORT uint32_t OrgRequiredVersion(void) {
    return ZYM_ORG_VERSION;
}

extern "C" ZYM_EXPORT void OrgRun(IOrg* org) {
    ++Calls;
    // Enough to live on: a new organism has no energy.
    org->lpVtbl->Eat(org, 8);
    org->lpVtbl->VacuoleToEnergy(org, 8);
#if HOSTILE_KIND == KEEPS_DEAD
    // The first organism dies on its third turn and is kept; the tenth call
    // uses what is left of it.
    if (Calls == 3) {
        Kept = org;
        org->lpVtbl->Die(org);
    }
    if (Calls == 10 && Kept) Kept->lpVtbl->Divide(Kept);
    return;
#endif
    if (Calls == 10) Misbehave(org);
}
