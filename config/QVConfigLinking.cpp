#include "config/QVConfigLinking.h"

#include "config/QVConfig.h"

QVConfigLinking::QVConfigLinking(QVConfig* root) : QVConfigBase(root) {
  root->Register(&General_Enable);
  root->Register(&General_Group);
}
