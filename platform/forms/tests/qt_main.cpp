// The widget tests run in one QApplication, offscreen unless told otherwise (test discovery
// runs the program without the tests' environment).
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setApplicationDisplayName(QStringLiteral("Atelier des formulaires"));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
