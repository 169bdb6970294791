#pragma once

class TdatMain;
class TfrmMain;

// The steps from launch to the main window.
void ShowLoginDialog(TdatMain& data);
void ShowFirstAccountDialog(TdatMain& data);
// Shows the splash while the main window builds its pages, closes it and shows the main window.
TfrmMain* ShowSplashAndMainWindow();
// What a later launch of the program asks of this copy: the main window shown and raised on the tab it shows (and the
// dialog open over it, if any); before the main window is up, the dialog of the start (the login, a message). False
// once the program is ending, which a later launch then waits for.
bool BringProgramForward();
// The whole start after the single-instance check; returns the main window, or nullptr without an account.
TfrmMain* StartProgram(TdatMain& data);
