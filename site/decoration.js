// Rows of drawing characters as a screen reader should hear them: a row that
// holds nothing else is named by what it draws ("frame", "rule"), and a row
// of text inside a frame is its text without the frame's edges. The names
// are those of the reflow's blocks (common/section_layout/section_reflow.cpp,
// decoration_name).

const kDrawing = /[\u2500-\u259f]/;
const kDrawingRuns = /[\u2500-\u259f]+/g;

function decorationName(row) {
  if (/[\u2500-\u257f]/.test(row.replace(/[─═]/g, ''))) return 'frame';
  if (/[░▒▓]/.test(row)) return 'shading';
  if (/[\u2580-\u259f]/.test(row)) return 'bar';
  return 'rule';
}

// The row as it is spoken; the row itself when it draws nothing.
export function spokenRow(row) {
  if (!kDrawing.test(row)) return row;
  const text = row.replace(kDrawingRuns, ' ').replace(/\s+/g, ' ').trim();
  return /[\p{L}\p{N}]/u.test(text) ? text : decorationName(row);
}
