#pragma once

class TdatMain;

// The rows every new personal database starts with: task categories and the demo task, contact groups and the
// support contact, the notebook's top folders. Runs inside the transaction that creates the file.
void seedPersonalDatabase(TdatMain& data);
