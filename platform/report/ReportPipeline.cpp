#include "platform/report/ReportPipeline.h"

ReportPipeline::~ReportPipeline() = default;

void ReportPipeline::moveTo(int row)
{
    if (row == m_currentRow)
        return;
    m_currentRow = row;
    currentRowChanged(row);
}

void ReportPipeline::currentRowChanged(int) { }
