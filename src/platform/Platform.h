#pragma once

class Clock;
class Inhibitor;
class MessageBoxes;
class ProcessLauncher;
class ProgramFolder;

// The platform services, built once at start-up and handed to the windows; logic takes only what it uses.
struct Platform {
    Clock& clock;
    MessageBoxes& messageBoxes;
    ProcessLauncher& processes;
    Inhibitor& inhibitor;
    const ProgramFolder& programFolder;
};
