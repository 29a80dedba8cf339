#pragma once
// The random generator the game draws from. It can be replaced, so that a test knows every draw.
#include <memory>

namespace platform {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual float Next() = 0;   // uniform in [0, 1)
    virtual void Reseed() = 0;  // mixes the clock into the generator
};
RandomSource& CurrentRandom();
void SetRandom(RandomSource* random);  // nullptr: the real generator again
// A real generator of its own, in the state the program's generator starts from.
std::unique_ptr<RandomSource> NewRandomSource();
inline float Rnd() {
    return CurrentRandom().Next();
}
inline void Randomize() {
    CurrentRandom().Reseed();
}

}  // namespace platform
