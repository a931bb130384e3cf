#pragma once

// The sounds of the gauge and light mini-games, as the sound events carry them.
namespace minigame {
// The tones of the first, second and third step: a hit or a lit slot.
inline constexpr const char* kTone1 = "Resources\\Sounds\\Milestone3\\MiniGames\\BlinkSound2.wav";
inline constexpr const char* kTone2 = "Resources\\Sounds\\Milestone3\\MiniGames\\BlinkSound3.wav";
inline constexpr const char* kTone3 = "Resources\\Sounds\\Milestone3\\MiniGames\\BlinkSound1.wav";
inline constexpr const char* kLoseSound = "Resources\\Sounds\\Milestone3\\MiniGames\\MinigameLose.wav";
inline constexpr const char* kSparksSound = "Resources\\Sounds\\Milestone3\\MiniGames\\SparksLoop.wav";
inline constexpr const char* kLeverSound = "Resources\\Sounds\\Milestone3\\MiniGames\\LeverSound.wav";
} // namespace minigame
