#pragma once

#include <vector>

#include "engine/services/audio_clip.h"

namespace eng {

// Every sound of the game is made here from code at start: short tonal and
// noise effects and one soft music loop. The noise comes from a generator of
// the synthesiser's own with a fixed seed, so the clips are the same on every
// run and making them does not disturb the scene's random sequence.
//
// Each clip is peak-normalised to a level chosen for its role (effects louder
// than the music) and never leaves [-1, 1].
class ClipSynth {
  public:
    static ClipPtr click();           // "click": a button tap, about 25 ms
    static ClipPtr pop();             // "pop": a rising blip, a tile popping up
    static ClipPtr chime();           // "chime": a bell with a long ring
    static ClipPtr coinJingle();      // "coin": two bright quick notes
    static ClipPtr diceRattle();      // "dice_rattle": dice clacking to a stop
    static ClipPtr whoosh();          // "whoosh": swept noise, a throw or a swipe
    static ClipPtr successFanfare();  // "success": a rising arpeggio and chord
    static ClipPtr failTone();        // "fail": a falling, wobbling line
    // "music_loop": four chords with a plucked arpeggio; its end runs straight
    // into its start, so it loops without a seam.
    static ClipPtr musicLoop();

    // One short sound per kind of goods, so that a harvest is heard for what
    // it is; each leaves room for the others and the music under it.
    static ClipPtr chop();        // "chop": an axe in wood, a thunk and splinters
    static ClipPtr crack();       // "crack": a pick on stone, a hard click and grit
    static ClipPtr rustle();      // "rustle": leaves shaken, with a soft fruit drop
    static ClipPtr clank();       // "clank": a pick on ore, a bright inharmonic ring
    static ClipPtr plankKnock();  // "plank": a hollow board knocked twice
    static ClipPtr thud();        // "brick": a dull heavy thud
    static ClipPtr anvil();       // "ingot": a short anvil ring
    static ClipPtr piePop();      // "pie": a warm rising two-note blip
    // "no": two short low buzzes, a tap that cannot be taken.
    static ClipPtr refuse();
    // "fall": a creak that gives way to a crash of twigs, a felled tree.
    static ClipPtr treeFall();
    // Two everyday sounds of their own, so that no two of them are the same:
    // "tap": a soft wooden knock that dies in 70 ms, a tile chosen.
    static ClipPtr knock();
    // "upgrade": a rising two-step sparkle, an upgrade bought.
    static ClipPtr sparkle();

    // All of the above, in the order listed.
    static std::vector<ClipPtr> all();
};

}  // namespace eng
