// Does nothing: built twice, linked with the toolkit alone and with the toolkit and the sound
// library, so that start-up shows what loading the sound library's dependencies costs before
// the game's first line runs.
int main() {
    return 0;
}
