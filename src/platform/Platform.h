#pragma once

class Autostart;
class Browser;
class Clock;
class FileChooser;
class Inhibitor;
class MessageBoxes;
class Power;
class ProcessLauncher;
class ProgramFolder;
class SoundPlayer;

// The platform services, built once at start-up and handed to the windows; logic takes only what it uses.
struct Platform {
    Clock& clock;
    MessageBoxes& messageBoxes;
    FileChooser& files;
    ProcessLauncher& processes;
    Inhibitor& inhibitor;
    SoundPlayer& sound;
    Power& power;
    const ProgramFolder& programFolder;
    Autostart& autostart;
    Browser& browser;
};
