'use strict';
// The values the site's page templates read beside the model's own: page
// addresses, captions, keys, master/detail links and the menu.
const fs = require('fs');
const path = require('path');

const PageIds = ['list', 'view', 'add', 'edit', 'delete', 'search', 'report', 'custom'];
const KeyColumnBit = 0x8000;
const UpdatableBits = 0x4 | 0x8;

// The address of a page below the site's Views folder ("~/Orders/OrdersList"),
// empty when the page lies elsewhere.
function pageUrl(projectFolder, pagePath) {
  if (!pagePath || !projectFolder) return '';
  const views = path.resolve(projectFolder, 'Views');
  const relative = path.relative(views, path.resolve(pagePath));
  if (!relative || relative.startsWith('..') || path.isAbsolute(relative)) return '';
  return '~/' + relative.replace(/\.cshtml$/i, '').split(path.sep).map(encodeURIComponent).join('/');
}

function csString(text) {
  return '"' + String(text).replace(/[\\"]/g, '\\$&').replace(/[\u0000-\u001f\u0085\u2028\u2029]/g,
    (c) => '\\u' + c.charCodeAt(0).toString(16).padStart(4, '0')) + '"';
}

function describeFields(object) {
  const fields = object.fields || [];
  const chosenKey = fields.some((f) => f.FieldPrimaryKey === true);
  for (const field of fields) {
    field.Caption = field.FieldCaption || field.FieldName;
    field.Key = chosenKey ? field.FieldPrimaryKey === true : ((field.FieldAttributes || 0) & KeyColumnBit) !== 0;
    field.Updatable = ((field.FieldAttributes || 0) & UpdatableBits) !== 0;
    field.SortDescending = String(field.SortDirection || '').toUpperCase() === 'DESC';
    field.IsFileUpload = field.FieldEditTag === 'FILE';
  }
}

// Each relationship's field pairs, whatever list form the job gives them in.
function pairsOf(relationship) {
  const pairs = relationship.Fields || relationship.fields || [];
  const masters = relationship.MasterFields || pairs.map((p) => p.MasterField);
  const details = relationship.DetailFields || pairs.map((p) => p.DetailField);
  return { masters, details };
}

// Whether the object's model class is written by this run (`modelled`: the
// names of the objects whose model it writes) or an earlier one: a master's
// page refers to its detail's class.
function hasModel(modelled, object) {
  const modelPath = (object.PagePaths || {}).model;
  return modelled.has(object.TableName) || (!!modelPath && fs.existsSync(modelPath));
}

// The detail tables each master's View shows: those generated, with a model
// class, set to be shown as a detail, joined by field pairs both sides hold.
function describeDetails(job, objects) {
  for (const object of job.objects) object.Details = [];
  const fieldOf = (object, name) => (object.fields || []).find((f) => f.FieldName === name);
  const joinedBy = new Map();   // each entry's joining detail fields, by caption
  const modelled = new Set((job.files || []).filter((f) => f.id === 'model').map((f) => f.object));
  for (const relationship of job.relationships || []) {
    const master = objects.get(relationship.MasterTable);
    const detail = objects.get(relationship.DetailTable);
    if (!master || !detail || !detail.TableGen || !detail.TableDetailView || !hasModel(modelled, detail)) continue;
    const { masters, details } = pairsOf(relationship);
    if (!masters.length || masters.length !== details.length ||
        !masters.every((name) => fieldOf(master, name)) || !details.every((name) => fieldOf(detail, name)))
      continue;
    const entry = {
      DetailTable: detail.TableName,
      DetailClassName: detail.ClassName,
      DetailCaption: detail.Caption,
      DetailListUrl: detail.ListUrl || '',
      MasterFieldList: masters.map(csString).join(', '),
      DetailFieldList: details.map(csString).join(', '),
    };
    master.Details.push(entry);
    joinedBy.set(entry, details.map((name) => fieldOf(detail, name).Caption).join(', '));
  }
  // A master joined to one detail table more than once (billed to, shipped
  // to) tells the lists apart by the detail's joining fields.
  for (const object of job.objects) {
    for (const entry of object.Details) {
      if (object.Details.filter((other) => other.DetailTable === entry.DetailTable).length > 1)
        entry.DetailCaption += ' (' + joinedBy.get(entry) + ')';
    }
  }
}

// The menu: the project's items in their order, nested under their groups,
// then one item per generated object with a page that no item names (a
// project whose menu was never edited, or whose items were all typed), so a
// typed item never takes a table off the menu. An item of an object the site
// has no page for leads nowhere and is left out.
function describeMenu(job, objects, generated) {
  const all = job.menuItems || [];
  const items = all.filter((item) => item.Show !== false);
  const objectOf = (item) => (!item.CustomUrl && !item.Source ? objects.get(item.Url) : undefined);
  const entry = (item) => {
    const object = objectOf(item);
    const url = item.CustomUrl || item.Source ? (item.Url || item.ExtUrl || '') : (object ? object.PageUrl : '');
    return { Text: item.Text || (object && object.Caption) || item.Url || '', Url: url, IsGroup: !!item.IsGroup,
             Children: [] };
  };
  const sorted = [...items].sort((a, b) => (a.DisplayOrder || 0) - (b.DisplayOrder || 0));
  const byId = new Map(sorted.map((item) => [item.Id, entry(item)]));
  const top = [];
  for (const item of sorted) {
    const parent = item.ParentId ? byId.get(item.ParentId) : null;
    (parent ? parent.Children : top).push(byId.get(item.Id));
  }
  const named = new Set(all.map(objectOf).filter(Boolean));
  const unnamed = generated.filter((o) => o.PageUrl && !named.has(o))
    .map((o) => ({ Text: o.Caption, Url: o.PageUrl, Children: [] }));
  job.project.Menu = [...top.filter((m) => m.Url || m.Children.length), ...unnamed];
  // The layout shows two levels: deeper items stand, in tree order, under their top item.
  const descendants = (item) => item.Children.flatMap((child) => [child, ...descendants(child)]);
  for (const item of job.project.Menu) item.Children = descendants(item).filter((c) => c.Url);
}

// The Code page's client code: the global code for the layout, each object's
// code for its pages (ClientScript: all of it, for a report or custom file;
// ListScript, AddScript: a table's list and add pages). Script files are
// bundled by the program.
function describeScripts(job, objects) {
  const code = (entries) => entries.filter((e) => (e.Kind === 'Startup' || e.Kind === 'Code') && e.Code)
    .map((e) => e.Code).join('\n');
  const scripts = job.clientScripts || [];
  job.project.GlobalClientScript = code(scripts.filter((e) => e.Level === 'Global'));
  for (const object of job.objects) {
    const own = scripts.filter((e) => e.Level === 'Table' && e.TableName === object.TableName);
    object.ClientScript = code(own);
    // A table's pages each run the code written for that page only.
    object.ListScript = code(own.filter((e) => e.Page === 'List'));
    object.AddScript = code(own.filter((e) => e.Page === 'Add'));
  }
}

// The stylesheets the program compiles after the templates, in the order the
// layout links them, and the bundles; each only when this run writes it or an
// earlier one did.
const StylesheetIds = ['@bootstrapcss', '@bootstrapthemecss', '@adminltecss', '@css'];
const isOn = (value) => value === true || value === 1 || /^(1|true|yes)$/i.test(String(value || '').trim());

// The address of a file below the site's wwwroot folder ("~/css/site.css"),
// empty when it lies elsewhere.
function staticUrl(projectFolder, filePath) {
  if (!filePath || !projectFolder) return '';
  const relative = path.relative(path.resolve(projectFolder, 'wwwroot'), path.resolve(filePath));
  if (!relative || relative.startsWith('..') || path.isAbsolute(relative)) return '';
  return '~/' + relative.split(path.sep).map(encodeURIComponent).join('/');
}

// Whether a "|"-separated list names a file the program can bundle.
const namesAFile = (list) => String(list || '').split('|').map((p) => p.trim())
  .some((p) => path.isAbsolute(p) && fs.existsSync(p) && fs.statSync(p).isFile());

function describeStylesheets(job) {
  const settings = job.settings || {};
  const project = job.project;
  const files = new Map((job.assetFiles || []).map((f) => [f.id, f]));
  const written = (id) => {
    const file = files.get(id);
    if (!file) return false;
    const made = file.selected && !(id === '@css' && isOn(settings.DisableProjectStyles)) &&
      (id === '@bundlejs' ? namesAFile(project.GlobalScripts)
        : id === '@bundlecss' ? namesAFile(project.GlobalStylesheets) : true);
    return made || fs.existsSync(file.outputPath);
  };
  project.HasScriptBundle = written('@bundlejs');
  project.HasStyleBundle = written('@bundlecss');
  const linked = StylesheetIds.filter(written);
  project.Stylesheets = linked.map((id) => ({ Href: staticUrl(job.projectFolder, files.get(id).outputPath) }))
    .filter((s) => s.Href);
  // The admin layout's skin colours apply below a body of the skin's class.
  const skin = String(settings.ThemeSkinClass || '').trim();
  project.SkinClass = linked.includes('@adminltecss') && skin.toLowerCase() !== 'none' ? skin : '';
}

function describe(job) {
  const objects = new Map(job.objects.map((o) => [o.TableName, o]));
  const project = job.project;
  const settings = job.settings || {};
  const recordsPerPage = parseInt(project.RecordsPerPage, 10) > 0 ? parseInt(project.RecordsPerPage, 10) : 20;
  for (const object of job.objects) {
    object.Caption = object.TableCaption || object.TableName;
    object.PageSize = parseInt(object.RecPerPage, 10) > 0 ? parseInt(object.RecPerPage, 10) : recordsPerPage;
    for (const id of PageIds) if (id !== 'list') object[id.charAt(0).toUpperCase() + id.slice(1) + 'Url'] = '';
    object.ListUrl = object.ListUrl || '';
    describeFields(object);
  }
  for (const file of job.files || []) {
    const object = file.object ? objects.get(file.object) : null;
    if (object && PageIds.includes(file.id))
      object[file.id.charAt(0).toUpperCase() + file.id.slice(1) + 'Url'] = pageUrl(job.projectFolder, file.outputPath);
  }
  for (const object of job.objects) {
    const source = objects.get(object.ReportSourceTable);
    object.ReportSourceType = (source && source.TableType) || 'TABLE';
    object.ReportSourceSql = (source && source.CustomViewSQL) || '';
  }
  for (const object of job.objects) object.PageUrl = object.ListUrl || object.ReportUrl || object.CustomUrl || '';
  describeDetails(job, objects);
  describeMenu(job, objects, job.objects.filter((o) => o.TableGen));
  describeScripts(job, objects);
  describeStylesheets(job);
  // A project without a title still names its site in the heading and the home link.
  if (!String(project.HtmlTitle || '').trim()) project.HtmlTitle = project.ProjectName || '';
  project.AreaName = String(settings.AreaName || '').trim().replace(/^\/+|\/+$/g, '');

}

module.exports = { describe, pageUrl };
