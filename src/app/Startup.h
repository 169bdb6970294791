#pragma once

class TdatMain;
class TfrmMain;

// The steps from launch to the main window.
void ShowLoginDialog(TdatMain& data);
void ShowFirstAccountDialog(TdatMain& data);
// Shows the splash while the main window builds its pages, closes it and shows the main window.
TfrmMain* ShowSplashAndMainWindow();
// The whole start after the single-instance check; returns the main window, or nullptr without an account.
TfrmMain* StartProgram(TdatMain& data);
