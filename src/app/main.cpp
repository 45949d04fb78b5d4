#include <cstdio>

int main() {
    std::puts("client: headless start");
    return 0;
}
