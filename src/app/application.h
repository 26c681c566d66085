#pragma once

class QApplication;

// Application-wide settings: the name, and the screens' default font for every window and box.
void ConfigureApplication(QApplication& app);
