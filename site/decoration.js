// Rows of drawing characters as a screen reader should hear them: a row that
// holds nothing else is named by what it draws ("frame", "rule"), and a row
// of text inside a frame is its text without the frame's edges. The names
// are those of the reflow's blocks (common/section_layout/section_reflow.cpp,
// decoration_name).

const kDrawing = /[\u2500-\u259f]/;
const kDrawingRuns = /[\u2500-\u259f]+/g;

function decorationName(row) {
  const drawn = row.replace(/\s+/g, '');
  if (/[\u2500-\u257f]/.test(drawn.replace(/[─═]/g, ''))) return 'frame';
  const shaded = /[░▒▓]/.test(drawn);
  if (!shaded && [...drawn].every((c) => c === drawn[0])) return 'rule';
  if (shaded) return 'shading';
  if (/[\u2580-\u259f]/.test(drawn)) return 'drawing';
  return 'rule';
}

// The row as it is spoken; the row itself when it draws nothing.
export function spokenRow(row) {
  if (!kDrawing.test(row)) return row;
  const text = row.replace(kDrawingRuns, ' ').replace(/\s+/g, ' ').trim();
  return /[\p{L}\p{N}]/u.test(text) ? text : decorationName(row);
}
