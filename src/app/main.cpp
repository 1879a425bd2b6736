#include "common/ContexteExecution.h"

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    ContexteExecution contexte;
    return 0;
}
