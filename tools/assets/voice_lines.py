#!/usr/bin/env python3
"""Speaks the ship AI's voice lines with espeak-ng and writes the narration script.

Each narration entry below is spoken line by line; the lines of an entry are
joined into one clip with a short pause between them, and each line's end time
in the clip becomes its breakpoint. The clips are small mono files (11025 Hz,
8-bit WAV) under content/Resources/Sounds/Voice lines/, and the script
content/Resources/Sounds/narration.json lists them with their subtitles and
breakpoints. The ending record's two clips (Sounds/Milestone3/ZRVoiceClip/)
are spoken the same way and left out of the script. A clip longer than the
time its step leaves it fails the run.

    python3 tools/assets/voice_lines.py [content folder]

Needs espeak-ng and sox (scripts/setup.sh installs both).
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import wave

VOICE = ["-v", "en-us+m3", "-s", "165", "-p", "38"]
RATE = 11025
PAUSE = 0.25  # seconds between two lines of one clip

# The clips, in the order of the script. A clip's first line is
# "FOLDER/ID LIMIT": the clip is "Voice lines/FOLDER/ID.wav", ID names it in
# the script, and LIMIT is the longest it may last in seconds, the wait of the
# step that asks for it, so that a line is over before the step moves on or
# speaks again. Its subtitle lines follow, indented.
CLIPS = """
Leg1/1-PlayerTalksToAIForTheFirstTime 24.0
    Crew member, can you hear me? This is K.E.S.T., the ship's intelligence.
    We were hit while you slept in cryo. Stay still, your body is waking up.
    When you can move, come to the cockpit. I need your hands.
Leg1/1.2-PromptPlayerToDoTasks 7.0
    You are up. Good.
    Find me in the cockpit and accept the task.
Pipes/2a-NearestPipe 5.0
    Pressure warning. A pipe near you is about to burst.
Pipes/2b-FurthestPipe 6.0
    Another leak, at the far end of the ship. Hold use on it to fix it.
Pipes/2c-MultiplePipes 5.0
    More damage. Repair everything that is broken.
Tutorial/3a-UseProcessor 12.0
    We need fuel to get home. It starts with soil.
    Put a battery in the processor to make soil cubes.
Tutorial/3b-ProcessorOut 3.0
    Soil is ready.
Tutorial/4-GettingTheFood 7.0
    The soil is growing food under the mist.
    Eat some. It will speed you up.
Tutorial/5-FixingIonConvertor 7.0
    The ion converter turns food into batteries.
    Feed it some food.
Tutorial/6.2-PlayerConvertsBatteryIntoFuelCell 20.0
    Batteries, well done. With these the generator can make a fuel cell.
    But think first. Heading home means more damage on the way.
    If you want to go on, walk about and I will know.
Tutorial/7x-LastChance 15.0
    I need an answer. Move if you want to head home.
    If you stay put, the ship stays here with you.
Tutorial/7y-Escape 10.0
    No answer. Then we drift.
Tutorial/7z-ContinueHome 8.0
    Home it is. Let us get this ship moving.
Tutorial/7a-MakeFuelCell 6.5
    Take a battery to the generator to make a fuel cell.
Tutorial/7b-InsertFuelCell 3.0
    Fuel cell made.
Tutorial/7c-ReadyToGo 9.5
    The engine has its fuel.
    Come to the cockpit when you are ready to go.
Leg2/9-PlayerTalksToAIAtTheCockpit 9.0
    Navigation set. Hold on, this will be a long ride.
Leg2/10-Blackout 12.0
    Power is gone. The cortex switches tripped.
    Reset them, one in the office and one in the lounge.
Leg2/11a-L2Interlude 7.0
    Lights are back. Navigation is not.
    Return to the cockpit.
Leg2/12-AsteroidField 15.0
    Asteroid field ahead. Impacts will break the ship.
    Keep her patched, and use fuel cells for the hyperdrive.
Leg2/13-AICallsPlayerBackToCockpit 11.0
    We are through the field.
    Come to the cockpit. I have something to tell you.
Ending/15.1-EndingOpeningSpeech 18.0
    We made it. Home is in sight.
    You kept this ship alive, and me with it.
    Rest now. The cryo pod will keep you until we land.
Ending/15.2-SeeYouSoon 3.5
    See you soon.
Extras/EasterEggFound 6.0
    You found the hidden cubes. I will pretend I did not see.
"""


# Clips spoken the same way but kept out of the narration script: the ending's
# record carries these two as data. "PATH LIMIT" with PATH under Sounds/.
OTHER_CLIPS = """
Milestone3/ZRVoiceClip/11-AICongratulatesPlayer 5.5
    Well done, crew member. You brought us through.
Milestone3/ZRVoiceClip/14-FinalCutscene 4.0
    Sleep well. We are home.
"""


def read_clips(text):
    """id -> (file name under "Voice lines", longest the clip may last in seconds, subtitle lines)."""
    clips = {}
    for line in text.strip("\n").split("\n"):
        if line.startswith(" "):
            clips[narration_id][2].append(line.strip())
        else:
            name, limit = line.split()
            narration_id = name.rsplit("/", 1)[-1]
            clips[narration_id] = (name + ".wav", float(limit), [])
    return clips


NARRATION = read_clips(CLIPS)
OTHER_CLIPS_READ = read_clips(OTHER_CLIPS)


def read_samples(path):
    with wave.open(path, "rb") as w:
        assert w.getnchannels() == 1 and w.getsampwidth() == 2, path
        return w.getframerate(), w.readframes(w.getnframes())


def speak(text, folder, index):
    path = os.path.join(folder, "line%d.wav" % index)
    subprocess.run(["espeak-ng", *VOICE, "-w", path, text], check=True)
    return read_samples(path)


def build_clip(lines, target, folder):
    """Speaks the lines into one clip at `target`; returns each line's end time (s)."""
    frames = b""
    rate = None
    ends = []
    for i, text in enumerate(lines):
        line_rate, samples = speak(text, folder, i)
        assert rate in (None, line_rate)
        rate = line_rate
        if frames:
            frames += b"\0\0" * int(PAUSE * rate)
        frames += samples
        ends.append(len(frames) / 2 / rate)
    joined = os.path.join(folder, "joined.wav")
    with wave.open(joined, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(frames)
    os.makedirs(os.path.dirname(target), exist_ok=True)
    subprocess.run(["sox", "-R", joined, "-r", str(RATE), "-b", "8", "-e", "unsigned-integer", "-c", "1", target],
                   check=True)
    with wave.open(target, "rb") as w:
        length = w.getnframes() / w.getframerate()
    return ends, length


def main():
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "content")
    sounds = os.path.join(content, "Resources", "Sounds")
    voice_folder = os.path.join(sounds, "Voice lines")
    for tool in ("espeak-ng", "sox"):
        if shutil.which(tool) is None:
            sys.exit("voice_lines.py: %s not found (scripts/setup.sh installs it)" % tool)
    script = {}
    too_long = []
    with tempfile.TemporaryDirectory() as tmp:
        # The script's clips under "Voice lines", then the others under Sounds/.
        for clips, folder, limit_text in ((NARRATION, voice_folder, "the %.1f s its step leaves"),
                                          (OTHER_CLIPS_READ, sounds, "its %.1f s")):
            for clip_id, (filename, limit, lines) in clips.items():
                ends, length = build_clip(lines, os.path.join(folder, *filename.split("/")), tmp)
                if length > limit:
                    too_long.append(("%s: %.2f s, more than " + limit_text) % (clip_id, length, limit))
                if clips is NARRATION:
                    script[clip_id] = {
                        "filename": filename.replace("/", "\\"),
                        "subtitles": lines,
                        "breakpoints": [round(t, 2) for t in ends],
                    }
                print("%-40s %5.2f s (limit %4.1f s)" % (clip_id, length, limit))
    with open(os.path.join(sounds, "narration.json"), "w") as f:
        json.dump(script, f, indent=2, ensure_ascii=False)
        f.write("\n")
    if too_long:
        sys.exit("voice lines too long:\n  " + "\n  ".join(too_long))


if __name__ == "__main__":
    main()
